// The team and user commands: the backend first, then the one operation,
// then the record or list in the run's format.
#include "app/backend_call.h"

namespace vl::app {

using backend::Backend;

HandlerResult handle(const cli::TeamCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::TeamList& sub, const Backend& backend) {
                return listed(backend.list_teams(sub), run);
            },
            [&](const cli::TeamGet& sub, const Backend& backend) { return shown(backend.get_team(sub.id)); },
        });
}

HandlerResult handle(const cli::UserCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::UserList& sub, const Backend& backend) {
                return listed(backend.list_users(sub), run);
            },
            [&](const cli::UserGet& sub, const Backend& backend) { return shown(backend.get_user(sub.id)); },
        });
}

}  // namespace vl::app
