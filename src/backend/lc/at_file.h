// Long texts typed on the command line as "@" and a path: the file's text
// is sent in their place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "backend/backend.h"

namespace vl::backend::lc {

// Where a value came from. Only what the user typed as an argument may name
// a file to read; text read from standard input (a batch line, say) could
// otherwise make the program send any file it can read, the API key's
// included.
enum class ValueSource {
    CommandLine,
    StandardInput,
};

inline constexpr std::size_t kAtFileLimit = 1048576;

// The value itself unless, trimmed of White_Space, it starts with "@" and
// came from the command line; then the text of the regular file the rest
// names, at most kAtFileLimit bytes of well-formed UTF-8 without a NUL
// byte, as it is (not trimmed). A symbolic link is refused, not followed.
// Failures are Unavailable with their message, or Io.
Result<std::string> load_at_file(std::string_view value, ValueSource source = ValueSource::CommandLine);

}  // namespace vl::backend::lc
