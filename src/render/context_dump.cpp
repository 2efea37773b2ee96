#include "render/context_dump.h"

#include "render/contexts.h"
#include "render/json_text.h"

namespace vl::render {

ContextDump context_dump(std::string_view kind) {
    const auto context = context_for_kind(kind);
    if (!context) {
        return {"", "error: unknown resource kind '" + std::string(kind) + "' (try: issue, comment)\n", 2};
    }
    return {pretty_value_line(*context), "", 0};
}

}  // namespace vl::render
