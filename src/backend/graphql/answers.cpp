#include "backend/graphql/answers.h"

#include <algorithm>

#include "backend/graphql/graphql_backend.h"
#include "records/writer.h"

namespace vl::backend::graphql {

nlohmann::json page_size(std::uint32_t limit) {
    return std::max<std::uint32_t>(limit, 1);
}

nlohmann::json team_comparison(const std::string& team) {
    return {{is_uuid(team) ? "id" : "key", {{"eq", team}}}};
}

Result<nlohmann::json> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                     std::string_view node) {
    const nlohmann::json* answer = value_at(data, "/" + std::string(mutation));
    const nlohmann::json* success = answer == nullptr ? nullptr : value_at(*answer, "/success");
    const nlohmann::json* made = answer == nullptr ? nullptr : value_at(*answer, "/" + std::string(node));
    if (success == nullptr || *success != true || made == nullptr || !made->is_object()) {
        return std::unexpected(
            records::GraphqlErrors{records::value_to_compact_json(answer ? *answer : nlohmann::json())});
    }
    return *made;
}

}  // namespace vl::backend::graphql
