// Sending one GraphQL request and mapping its answer.
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

Result<nlohmann::json> graphql_request(const GraphqlBackend&, std::string_view, nlohmann::json) {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

}  // namespace vl::backend::graphql
