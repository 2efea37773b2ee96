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

namespace {

// The refusal of an answer that did not confirm its change: data[mutation]
// as it came, which says what went wrong as far as anything does.
records::GraphqlErrors unconfirmed(const nlohmann::json* answer) {
    // Written from where it stands: a copy of the answer would be as large.
    static const nlohmann::json kAbsent;
    return records::GraphqlErrors{records::value_to_compact_json(answer != nullptr ? *answer : kAbsent)};
}

}  // namespace

// The pointers are appended rather than `"/" + std::string(...)`: g++ 12
// takes that form's inlined insert for an overlapping copy (a false
// -Wrestrict).
Result<void> mutation_confirmed(const nlohmann::json& data, std::string_view mutation) {
    const nlohmann::json* answer = value_at(data, std::string("/").append(mutation));
    const nlohmann::json* success = answer == nullptr ? nullptr : value_at(*answer, "/success");
    if (success == nullptr || *success != true) return std::unexpected(unconfirmed(answer));
    return {};
}

Result<const nlohmann::json*> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                            std::string_view node) {
    if (auto confirmed = mutation_confirmed(data, mutation); !confirmed) {
        return std::unexpected(std::move(confirmed.error()));
    }
    const nlohmann::json* answer = value_at(data, std::string("/").append(mutation));
    const nlohmann::json* made = value_at(*answer, std::string("/").append(node));
    if (made == nullptr || !made->is_object()) return std::unexpected(unconfirmed(answer));
    return made;
}

}  // namespace vl::backend::graphql
