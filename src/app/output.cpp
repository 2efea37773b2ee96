#include "app/output.h"

#include <cstdio>

#include "app/process.h"

namespace vl::app {

void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_err(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void finish(const CommandOutput& output) {
    write_out(output.out);
    write_err(output.err);
    exit_process(output.status);
}

}  // namespace vl::app
