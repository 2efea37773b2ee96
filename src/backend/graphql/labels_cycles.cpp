// Labels (list and create) and the cycles of a team.
#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

using nlohmann::json;

// Returns one page of labels of at most $first; no page info is requested.
constexpr std::string_view kListLabels = R"(
            query ListLabels($first: Int!, $filter: IssueLabelFilter) {
              issueLabels(first: $first, filter: $filter) {
                nodes { id name color team { key } }
              }
            }
        )";

constexpr std::string_view kCreateLabel = R"(
            mutation CreateLabel($input: IssueLabelCreateInput!) {
              issueLabelCreate(input: $input) {
                success issueLabel { id name color team { key } }
              }
            }
        )";

constexpr std::string_view kListCycles = R"(
            query ListCycles($first: Int!, $filter: CycleFilter) {
              cycles(first: $first, filter: $filter) {
                nodes { id name team { key } startsAt endsAt }
              }
            }
        )";

// A missing id, name or team key reads as ""; startsAt and endsAt stay absent when the answer
// omits them.
records::Cycle cycle_from_node(const json& node) {
    return records::Cycle{
        .id = text_at(node, "/id").value_or(""),
        .name = text_at(node, "/name").value_or(""),
        .team_key = text_at(node, "/team/key").value_or(""),
        .starts_at = text_at(node, "/startsAt"),
        .ends_at = text_at(node, "/endsAt"),
    };
}

}  // namespace

Result<std::vector<records::Label>> GraphqlBackend::list_labels(const LabelListQuery& query) const {
    json filter = json::object();
    // Without a team, the filter stays empty and labels of every team are listed.
    if (query.team) filter["team"] = team_comparison(*query.team);
    return request_nodes(*this, kListLabels, {{"first", page_size(query.limit)}, {"filter", filter}},
                         "/issueLabels/nodes", label_from_node);
}

Result<records::Label> GraphqlBackend::create_label(const NewLabel& label) const {
    // Name and color are always sent; a description is added only when given.
    json input = {{"name", label.name}, {"color", label.color}};
    put_if(input, "description", label.description);
    // Always a key here: the command takes the team as users type it.
    if (label.team) {
        auto team_id = resolve_team_id(*label.team);
        if (!team_id) return std::unexpected(team_id.error());
        input["teamId"] = *team_id;
    }
    return request_mutation(*this, kCreateLabel, {{"input", input}}, "issueLabelCreate", "issueLabel",
                            label_from_node);
}

Result<std::vector<records::Cycle>> GraphqlBackend::list_cycles(const CycleListQuery& query) const {
    std::string team_id = query.team;
    // A UUID is taken as a team id as it stands; any other text is resolved as a team key, and a
    // failed lookup ends the call.
    if (!is_uuid(query.team)) {
        auto resolved = resolve_team_id(query.team);
        if (!resolved) return std::unexpected(resolved.error());
        team_id = *std::move(resolved);
    }
    json filter = {{"team", {{"id", {{"eq", team_id}}}}}};
    // Only the type "current" narrows the list, to active cycles; any other type lists all the
    // team's cycles.
    if (query.type == "current") filter["isActive"] = {{"eq", true}};
    return request_nodes(*this, kListCycles, {{"first", page_size(query.limit)}, {"filter", filter}},
                         "/cycles/nodes", cycle_from_node);
}

}  // namespace vl::backend::graphql
