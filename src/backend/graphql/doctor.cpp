// The health checks of the GraphQL backend.
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

constexpr std::string_view kDoctorQuery = R"(
            query Doctor { viewer { id name } }
        )";

constexpr std::string_view kCheckName = "graphql_auth";

}  // namespace

// A failed query is a failed check, never an error: the doctor is how the
// user finds out what is wrong.
Result<std::vector<DoctorCheck>> GraphqlBackend::doctor() const {
    auto viewer = graphql_request(*this, kDoctorQuery, nlohmann::json::object());
    if (viewer) {
        strictjson::release(*viewer);
        return std::vector<DoctorCheck>{
            {std::string(kCheckName), "Linear GraphQL viewer query succeeded", true}};
    }
    return std::vector<DoctorCheck>{
        {std::string(kCheckName), "Linear GraphQL viewer query failed: " + viewer.error().message(), false}};
}

}  // namespace vl::backend::graphql
