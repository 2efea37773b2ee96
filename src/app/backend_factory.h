// Choosing and building the backend of a command, with the API key the
// GraphQL backend sends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/backend.h"

namespace vl::app {

// "graphql" or "lc"; any other name fails with `Unavailable`.
backend::Result<std::unique_ptr<backend::Backend>> make_backend(std::string_view name,
                                                                const std::optional<std::string>& profile);

}  // namespace vl::app
