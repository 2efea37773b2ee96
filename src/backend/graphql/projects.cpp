// Projects: list, get by id or name, create and update.
#include <algorithm>

#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

using nlohmann::json;

// At most 10 teams are requested per project; project_from_node keeps only the first key.
constexpr std::string_view kListProjects = R"(
            query ListProjects($first: Int!, $filter: ProjectFilter, $includeArchived: Boolean) {
              projects(first: $first, filter: $filter, includeArchived: $includeArchived) {
                nodes { id name state url teams(first: 10) { nodes { key } } }
              }
            }
        )";

constexpr std::string_view kGetProject = R"(
            query GetProject($id: String!) {
              project(id: $id) { id name state url teams { nodes { key } } }
            }
        )";

constexpr std::string_view kCreateProject = R"(
            mutation CreateProject($input: ProjectCreateInput!) {
              projectCreate(input: $input) {
                success project { id name state url teams { nodes { key } } }
              }
            }
        )";

constexpr std::string_view kUpdateProject = R"(
            mutation UpdateProject($id: String!, $input: ProjectUpdateInput!) {
              projectUpdate(id: $id, input: $input) {
                success project { id name state url teams { nodes { key } } }
              }
            }
        )";

// Linear's project inputs hold only a status id, and its create needs the
// project's teams; both are refused rather than sent to fail there.
constexpr std::string_view kStateRefused =
    "project state is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc";
// Checked before the team is resolved, so a missing team costs no request.
constexpr std::string_view kTeamRequired =
    "project create needs --team with the graphql backend; use VORREL_LINEAR_BACKEND=lc";

}  // namespace

Result<std::vector<records::Project>> GraphqlBackend::list_projects(const ProjectListQuery& query) const {
    // A project belongs to teams rather than one team: the filter asks for
    // any of its teams to match.
    json filter = json::object();
    // A project matches when any of the teams it can reach satisfies the team comparison.
    if (query.team) filter["accessibleTeams"] = {{"some", team_comparison(*query.team)}};
    if (query.state) filter["state"] = {{"eq", *query.state}};
    // A substring match on the name, so "Web" also matches "Web App".
    if (query.query) filter["name"] = {{"contains", *query.query}};
    const json variables = {
        {"first", page_size(query.limit)}, {"filter", filter}, {"includeArchived", query.include_archived}};
    return request_nodes(*this, kListProjects, variables, "/projects/nodes", project_from_node);
}

Result<records::Project> GraphqlBackend::get_project(const std::string& id_or_name) const {
    std::string id = id_or_name;
    // A name is turned into an id through a contains search limited to 50 non-archived projects,
    // and then an exact, case-sensitive match on the name; the first exact match wins. For
    // example, "Web" may list "Web App" and "Web", and "Web" is picked. If the exact project falls
    // beyond the first 50 results, the call gives NotFound.
    if (!is_uuid(id_or_name)) {
        auto listed = list_projects(ProjectListQuery{.team = std::nullopt,
                                                     .state = std::nullopt,
                                                     .query = id_or_name,
                                                     .include_archived = false,
                                                     .limit = 50});
        if (!listed) return std::unexpected(listed.error());
        const auto match = std::ranges::find(*listed, id_or_name, &records::Project::name);
        if (match == listed->end()) return std::unexpected(records::NotFound{id_or_name});
        id = match->id;
    }
    // The text as given is the fallback passed to request_record, so errors and gaps name what the
    // user typed.
    return request_record(*this, kGetProject, {{"id", id}}, "/project", id_or_name, project_from_node);
}

Result<records::Project> GraphqlBackend::create_project(const NewProject& project) const {
    // A state is refused before the team check, so a call with both problems reports the state.
    if (project.state) return std::unexpected(records::Unavailable{std::string(kStateRefused)});
    if (!project.team) return std::unexpected(records::Unavailable{std::string(kTeamRequired)});
    json input = {{"name", project.name}};
    put_if(input, "description", project.description);
    // The team is resolved only after both refusals have passed, and it is sent as a one-element
    // teamIds array.
    auto team_id = resolve_team_id(*project.team);
    if (!team_id) return std::unexpected(team_id.error());
    input["teamIds"] = json::array({*team_id});
    return request_mutation(*this, kCreateProject, {{"input", input}}, "projectCreate", "project",
                            project_from_node);
}

Result<records::Project> GraphqlBackend::update_project(const std::string& id,
                                                        const ProjectChanges& changes) const {
    // With no name or description given, the mutation is still sent with an empty input.
    if (changes.state) return std::unexpected(records::Unavailable{std::string(kStateRefused)});
    json input = json::object();
    put_if(input, "name", changes.name);
    put_if(input, "description", changes.description);
    return request_mutation(*this, kUpdateProject, {{"id", id}, {"input", input}}, "projectUpdate", "project",
                            project_from_node);
}

}  // namespace vl::backend::graphql
