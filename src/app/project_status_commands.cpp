// The project and status commands.
#include "app/backend_call.h"

namespace vl::app {

using backend::Backend;

// One lambda per project subcommand type, each given the subcommand and a backend and making
// exactly one backend call.
HandlerResult handle(const cli::ProjectCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::ProjectList& sub, const Backend& backend) {
                // Only listing hands on the run settings, with the whole subcommand serving as the
                // query.
                return listed(backend.list_projects(sub), run);
            },
            [&](const cli::ProjectGet& sub, const Backend& backend) {
                return shown(backend.get_project(sub.id));
            },
            [&](const cli::ProjectCreate& sub, const Backend& backend) {
                return created(backend.create_project(sub));
            },
            [&](const cli::ProjectUpdate& sub, const Backend& backend) {
                // Only the three changeable fields are copied; the id travels separately as the
                // update's target.
                const backend::ProjectChanges changes{
                    .name = sub.name, .state = sub.state, .description = sub.description};
                // The updated project is rendered without the run's format.
                return printed(backend.update_project(sub.id, changes),
                               [](const records::Project& made) { return render::render_updated(made); });
            },
        });
}

HandlerResult handle(const cli::StatusCommands& command, const RunSettings& run) {
    return visit_with_backend(command, run,
                              Overloaded{
                                  [&](const cli::StatusGet& sub, const Backend& backend) {
                                      // The id when given, else --name, else the empty text.
                                      const std::string value = sub.id.value_or(sub.name.value_or(""));
                                      // The optional team is passed through unchanged beside the
                                      // chosen value.
                                      return shown(backend.get_status(value, sub.team));
                                  },
                                  [&](const cli::StatusList& sub, const Backend& backend) {
                                      // As with projects, the whole subcommand is the list query
                                      // and the run settings go along.
                                      return listed(backend.list_statuses(sub), run);
                                  },
                              });
}

}  // namespace vl::app
