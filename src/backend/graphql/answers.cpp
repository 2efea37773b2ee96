#include "backend/graphql/answers.h"

#include <algorithm>

#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

nlohmann::json page_size(std::uint32_t limit) {
    return std::max<std::uint32_t>(limit, 1);
}

nlohmann::json team_comparison(const std::string& team) {
    return {{is_uuid(team) ? "id" : "key", {{"eq", team}}}};
}

const nlohmann::json* record_at(const nlohmann::json& data, std::string_view pointer) {
    const nlohmann::json* record = value_at(data, pointer);
    return record == nullptr || record->is_null() ? nullptr : record;
}

Result<nlohmann::json> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                     std::string_view node) {
    const nlohmann::json* answer = value_at(data, "/" + std::string(mutation));
    const nlohmann::json* made = answer == nullptr ? nullptr : record_at(*answer, "/" + std::string(node));
    const nlohmann::json* success = answer == nullptr ? nullptr : value_at(*answer, "/success");
    if (made == nullptr || (success != nullptr && *success == false)) {
        const nlohmann::json& shown = answer == nullptr ? nlohmann::json(nullptr) : *answer;
        return std::unexpected(
            records::GraphqlErrors{shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    }
    return *made;
}

}  // namespace vl::backend::graphql
