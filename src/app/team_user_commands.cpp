// The team and user commands: the backend first, then the one operation,
// then the record or list in the run's format.
#include <variant>

#include "app/backend_factory.h"
#include "app/handlers.h"
#include "render/record_output.h"

namespace vl::app {

namespace {

template <class T>
HandlerResult rendered(const backend::Result<T>& result, cli::OutputFormat format) {
    if (!result) return std::unexpected(result.error());
    if constexpr (requires { result->size(); }) {
        return CommandOutput{render::render_list(*result, format)};
    } else {
        return CommandOutput{render::render_record(*result)};
    }
}

}  // namespace

HandlerResult cmd_team(const cli::TeamCommands& command, const RunSettings& run) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    if (const auto* list = std::get_if<cli::TeamList>(&command)) {
        return rendered(
            (*backend)->list_teams(backend::TeamListQuery{.query = list->query,
                                                          .include_archived = list->include_archived,
                                                          .order_by = list->order_by,
                                                          .limit = list->limit}),
            run.format);
    }
    return rendered((*backend)->get_team(std::get<cli::TeamGet>(command).id), run.format);
}

HandlerResult cmd_user(const cli::UserCommands& command, const RunSettings& run) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    if (const auto* list = std::get_if<cli::UserList>(&command)) {
        return rendered(
            (*backend)->list_users(backend::UserListQuery{.query = list->query,
                                                          .active = list->active,
                                                          .include_archived = list->include_archived,
                                                          .limit = list->limit}),
            run.format);
    }
    return rendered((*backend)->get_user(std::get<cli::UserGet>(command).id), run.format);
}

}  // namespace vl::app
