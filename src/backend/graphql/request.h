// The one place where the GraphQL backend talks to Linear.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

// Sends `query` with `variables` as one POST and returns the answer's
// "data" value (null included), or the error the answer maps to. Prints the
// rate-limit warning when the answer carries one.
Result<nlohmann::json> graphql_request(const GraphqlBackend& backend, std::string_view query,
                                       nlohmann::json variables);

}  // namespace vl::backend::graphql
