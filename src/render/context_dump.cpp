/*
 * Prints the context that context_for_kind finds for a kind as pretty JSON; an unknown kind gives
 * none.
 */
#include "render/context_dump.h"

#include "render/contexts.h"
#include "render/json_text.h"

namespace vl::render {

std::optional<std::string> context_dump(std::string_view kind) {
    const auto context = context_for_kind(kind);
    if (!context) return std::nullopt;
    return pretty_value_line(*context);
}

}  // namespace vl::render
