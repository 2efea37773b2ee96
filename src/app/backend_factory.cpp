#include "app/backend_factory.h"

namespace vl::app {

backend::Result<std::unique_ptr<backend::Backend>> make_backend(std::string_view name,
                                                               const std::optional<std::string>&) {
    return std::unexpected(records::Unavailable{"unknown backend: " + std::string(name)});
}

}  // namespace vl::app
