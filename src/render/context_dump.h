// The `context dump KIND` command: the JSON-LD context of a resource kind.
#pragma once

#include <string>
#include <string_view>

namespace vl::render {

// What the command prints and how it ends. On success `out` holds the
// context as pretty JSON and a newline and the status is 0; for a kind
// without a context, `err` holds the refusal line and the status is 2. The
// caller writes both texts and ends the process with the status.
struct ContextDump {
    std::string out;
    std::string err;
    int status = 0;
};

ContextDump context_dump(std::string_view kind);

}  // namespace vl::render
