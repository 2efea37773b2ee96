// The shape every command that talks to Linear shares: build the run's
// backend first, carry out one operation, print what it gave back.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/backend_factory.h"
#include "app/handlers.h"
#include "render/record_output.h"

namespace vl::app {

// One callable out of one lambda a sub-command.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

// Builds the run's backend and hands it to `act`. A backend that cannot be
// built is the command's error, before any of its arguments is looked at.
template <class Act>
HandlerResult with_backend(const RunSettings& run, Act&& act) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    return std::forward<Act>(act)(static_cast<const backend::Backend&>(**backend));
}

// The sub-command held in `command`, carried out on the run's backend by the
// overload of `act` that takes it.
template <class Variant, class Act>
HandlerResult visit_with_backend(const Variant& command, const RunSettings& run, Act&& act) {
    return with_backend(run, [&](const backend::Backend& backend) {
        return std::visit([&](const auto& sub) -> HandlerResult { return act(sub, backend); }, command);
    });
}

// The operation's result as the text `render` makes of it, or its error
// unchanged with nothing printed.
template <class T, class Render>
HandlerResult printed(const backend::Result<T>& result, Render&& render) {
    if (!result) return std::unexpected(result.error());
    if constexpr (std::is_void_v<T>) {
        return CommandOutput{render()};
    } else {
        return CommandOutput{render(*result)};
    }
}

// A list operation's records in the run's format.
template <class T>
HandlerResult listed(const backend::Result<std::vector<T>>& result, const RunSettings& run) {
    return printed(result,
                   [&](const std::vector<T>& items) { return render::render_list(items, run.format); });
}

// The one record a get found.
template <class T>
HandlerResult shown(const backend::Result<T>& result) {
    return printed(result, [](const T& record) { return render::render_record(record); });
}

// The record a create made.
template <class T>
HandlerResult created(const backend::Result<T>& result) {
    return printed(result, [](const T& record) { return render::render_created(record); });
}

}  // namespace vl::app
