// Teams and users.
#include <algorithm>
#include <string_view>

#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"
#include "records/forgiving_builders.h"

namespace vl::backend::graphql {

namespace {

using Json = nlohmann::json;

// The filter and includeArchived are passed as variables, so one query text serves both filtered
// and unfiltered lists.
constexpr std::string_view kListTeams = R"(
            query ListTeams($first: Int, $filter: TeamFilter, $includeArchived: Boolean) {
              teams(first: $first, filter: $filter, includeArchived: $includeArchived) {
                nodes { id key name }
              }
            }
        )";

constexpr std::string_view kGetTeam = R"(
                query GetTeam($id: String!) {
                  team(id: $id) { id key name }
                }
            )";

// Looked up through the teams list filtered on an exact key, because only ids go to team(id:).
constexpr std::string_view kGetTeamByKey = R"(
            query GetTeamByKey($filter: TeamFilter) {
              teams(filter: $filter) { nodes { id key name } }
            }
        )";

constexpr std::string_view kListUsers = R"(
            query ListUsers($first: Int!, $filter: UserFilter) {
              users(first: $first, filter: $filter) {
                nodes { id name email active }
              }
            }
        )";

constexpr std::string_view kGetUser = R"(
            query GetUser($id: String!) {
              user(id: $id) { id name email active }
            }
        )";

}  // namespace

// The filter object is always sent; it stays empty, matching every team, unless name text is
// given, which then matches as a substring.
Result<std::vector<records::Team>> GraphqlBackend::list_teams(const TeamListQuery& query) const {
    Json filter = Json::object();
    if (query.query) filter["name"] = {{"contains", *query.query}};
    Json variables{{"first", page_size(query.limit)},
                   {"filter", std::move(filter)},
                   {"includeArchived", query.include_archived}};
    // Each node of teams.nodes becomes one Team through forgiving_team.
    return request_nodes(*this, kListTeams, std::move(variables), "/teams/nodes", &records::forgiving_team);
}

// UUID-shaped text is taken as an id; anything else, such as "ENG", is taken as a team key.
Result<records::Team> GraphqlBackend::get_team(const std::string& id_or_key) const {
    if (is_uuid(id_or_key)) {
        return request_record(*this, kGetTeam, Json{{"id", id_or_key}}, "/team", id_or_key,
                              &records::forgiving_team);
    }
    auto data = graphql_request(*this, kGetTeamByKey, Json{{"filter", {{"key", {{"eq", id_or_key}}}}}});
    if (!data) return std::unexpected(data.error());
    const strictjson::ReleaseOnExit release_data(*data);
    return within_memory([&]() -> Result<records::Team> {
        const auto* nodes = array_at(*data, "/teams/nodes");
        // A missing array and an empty one both mean no team has that key, reported as NotFound
        // with the text the user typed.
        if (nodes == nullptr || nodes->empty()) return std::unexpected(records::NotFound{id_or_key});
        // Only the first node is used if several teams share the key.
        return records::forgiving_team(nodes->front());
    });
}

// Name text matches as a substring, as in list_teams.
Result<std::vector<records::User>> GraphqlBackend::list_users(const UserListQuery& query) const {
    Json filter = Json::object();
    if (query.query) filter["name"] = {{"contains", *query.query}};
    // Only a true active flag adds a filter; false sends none, so inactive users are listed too
    // rather than excluded.
    if (query.active) filter["active"] = {{"eq", true}};
    Json variables{{"first", page_size(query.limit)}, {"filter", std::move(filter)}};
    return request_nodes(*this, kListUsers, std::move(variables), "/users/nodes", &records::forgiving_user);
}

// Tries, in order: UUID-shaped text as the id itself, then "me" or an e-mail address, then a name
// search.
Result<records::User> GraphqlBackend::get_user(const std::string& user) const {
    std::optional<std::string> id;
    if (is_uuid(user)) {
        id = user;
    } else {
        auto resolved = resolve_user_id(user);
        if (!resolved) return std::unexpected(resolved.error());
        id = std::move(*resolved);
    }
    // No id yet, for example with "Ada": users whose name contains "Ada" are listed, at most 250,
    // and the first whose name or e-mail equals "Ada" exactly is taken. If only "Ada Lovelace"
    // comes back, the result is NotFound.
    if (!id) {
        auto listed = list_users(
            UserListQuery{.query = user, .active = false, .include_archived = false, .limit = 250});
        if (!listed) return std::unexpected(listed.error());
        const auto match = std::ranges::find_if(
            *listed, [&](const records::User& u) { return u.name == user || (u.email && *u.email == user); });
        if (match == listed->end()) return std::unexpected(records::NotFound{user});
        id = match->id;
    }
    // NotFound, if the id fetches nothing, names the text the user typed, not the resolved id.
    return request_record(*this, kGetUser, Json{{"id", *id}}, "/user", user, &records::forgiving_user);
}

}  // namespace vl::backend::graphql
