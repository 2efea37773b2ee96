// Writing a command's texts to the standard streams.
#pragma once

#include <string>
#include <string_view>

namespace vl::app {

// What a command that decides its own ending prints and how the process
// then ends: `out` to standard output, `err` to standard error, and a
// status other than 0 ends the process at once.
struct CommandOutput {
    std::string out{};
    std::string err{};
    int status = 0;
    bool operator==(const CommandOutput&) const = default;
};

// The text as it is, every byte; a failed write (a closed pipe) is ignored,
// as there is nowhere left to report it.
void write_out(std::string_view text);
void write_err(std::string_view text);

// Writes both texts; a non-zero status then ends the process with it.
void finish(const CommandOutput& output);

}  // namespace vl::app
