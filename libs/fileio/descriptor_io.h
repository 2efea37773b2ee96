// Whole reads and writes on an open descriptor, through interruptions and
// short transfers.
#pragma once

#include <cstddef>
#include <expected>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "fileio/system_calls.h"

namespace fileio {

// Writes all of `text`, or says why it stopped; part of it may be written
// then.
std::expected<void, std::error_code> write_all(int fd, std::string_view text,
                                               const SystemCalls& calls = real_system_calls());

// Reads to the end of input, or until `most` bytes are in: a caller that
// must refuse more than N bytes asks for N + 1 and never holds more.
std::expected<std::string, std::error_code> read_up_to(
    int fd, std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace fileio
