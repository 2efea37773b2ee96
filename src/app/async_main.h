// The run of one invocation: the argument words become one parsed command,
// the dispatcher carries it out, and the outcome decides the exit status.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl::app {

// Carries out the invocation with these arguments (argv[0] the program name)
// and ends the process; it never returns.
[[noreturn]] void async_main(int argc, char** argv);

// Whether the words go to the command-line parser untouched, skipping the
// forgiving front end: a word that is exactly "-h" or "--help", or a first
// word that begins with "-". Never for an empty list.
bool takes_help_bypass(std::span<const std::string> words);

// The backend name from the value of VORREL_LINEAR_BACKEND (none when it is
// unset): the value exactly, also when empty, unless it is not UTF-8, which
// counts as unset; "graphql" when unset.
std::string backend_name(std::optional<std::string_view> value);

}  // namespace vl::app
