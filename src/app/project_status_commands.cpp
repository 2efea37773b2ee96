// The project and status commands.
#include "app/backend_call.h"
#include "render/record_output.h"

namespace vl::app {

using backend::Backend;

HandlerResult cmd_project(const cli::ProjectCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::ProjectList& sub, const Backend& backend) -> HandlerResult {
                const backend::ProjectListQuery query{.team = sub.team,
                                                      .state = sub.state,
                                                      .query = sub.query,
                                                      .include_archived = sub.include_archived,
                                                      .limit = sub.limit};
                return printed(backend.list_projects(query), [&](const auto& projects) {
                    return render::render_list(projects, run.format);
                });
            },
            [&](const cli::ProjectGet& sub, const Backend& backend) -> HandlerResult {
                return printed(backend.get_project(sub.id), [](const records::Project& project) {
                    return render::render_record(project);
                });
            },
            [&](const cli::ProjectCreate& sub, const Backend& backend) -> HandlerResult {
                const backend::NewProject project{
                    .name = sub.name, .team = sub.team, .state = sub.state, .description = sub.description};
                return printed(backend.create_project(project),
                               [](const records::Project& made) { return render::render_created(made); });
            },
            [&](const cli::ProjectUpdate& sub, const Backend& backend) -> HandlerResult {
                const backend::ProjectChanges changes{
                    .name = sub.name, .state = sub.state, .description = sub.description};
                return printed(backend.update_project(sub.id, changes),
                               [](const records::Project& made) { return render::render_updated(made); });
            },
        });
}

HandlerResult cmd_status(const cli::StatusCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::StatusGet& sub, const Backend& backend) -> HandlerResult {
                // The id when given, else --name, else the empty text.
                const std::string value = sub.id.value_or(sub.name.value_or(""));
                return printed(backend.get_status(value, sub.team), [](const records::WorkflowState& state) {
                    return render::render_record(state);
                });
            },
            [&](const cli::StatusList& sub, const Backend& backend) -> HandlerResult {
                return printed(backend.list_statuses({.team = sub.team, .limit = sub.limit}),
                               [&](const auto& states) { return render::render_list(states, run.format); });
            },
        });
}

}  // namespace vl::app
