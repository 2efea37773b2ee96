// The `context dump KIND` command: the JSON-LD context of a resource kind.
#pragma once

#include <string_view>

#include "records/outcome.h"

namespace vl::render {

// On success `out` holds the context as pretty JSON and a newline and the
// status is 0; for a kind without a context, `err` holds the refusal line
// and the status is 2.
records::CommandOutcome context_dump(std::string_view kind);

}  // namespace vl::render
