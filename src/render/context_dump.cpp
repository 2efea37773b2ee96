#include "render/context_dump.h"

#include "render/contexts.h"
#include "render/json_text.h"

namespace vl::render {

records::CommandOutcome context_dump(std::string_view kind) {
    const auto context = context_for_kind(kind);
    if (!context) {
        return records::refusal(
            records::exit_status::kUsage,
            "error: unknown resource kind '" + std::string(kind) + "' (try: issue, comment)");
    }
    return {pretty_value_line(*context)};
}

}  // namespace vl::render
