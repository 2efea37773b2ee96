// Writing a command's texts to the standard streams.
#pragma once

#include <string_view>

#include "records/outcome.h"

namespace vl::app {

// What a command prints and its exit status, handed back to the run
// sequence, which alone ends the process.
using CommandOutput = records::CommandOutcome;

// The text as it is, every byte; a failed write (a closed pipe) is ignored,
// as there is nowhere left to report it.
void write_out(std::string_view text);
void write_err(std::string_view text);

// Writes both texts and ends the process with the status. Only the run
// sequence calls it.
[[noreturn]] void finish(const CommandOutput& output);

}  // namespace vl::app
