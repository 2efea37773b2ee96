// The line protocol of issue batch: one JSON object a line on standard
// input, each naming an issue by "id" and carrying its changes under the
// keys of UpdateIssue.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "records/backend_error.h"
#include "records/json_read_error.h"
#include "records/records.h"

namespace vl::records {

// Reads one UpdateIssue from a generic value: object form (members in sorted
// key order, unknown keys ignored) or the sixteen-element array form. The
// error has no position.
std::expected<UpdateIssue, JsonReadError> decode_update_issue(nlohmann::json value);

using BatchItem = std::pair<std::string, UpdateIssue>;  // issue id, its changes

// Where the batch comes from: fills the start of `buffer` and says how much
// it filled, 0 at the end of the input, or the system's error.
using ByteSource = std::function<std::expected<std::size_t, std::error_code>(std::span<char> buffer)>;

// Reads the whole batch before anything is sent: all pairs in line order, or
// the first failure, after which nothing of the batch is to be applied.
// Blank lines (Unicode white space only) are skipped; a CR before the LF is
// dropped. Refused lines are Unavailable errors; input that cannot be read
// or is not UTF-8 is Io, a read error carrying the system's text.
std::expected<std::vector<BatchItem>, BackendError> read_update_batch(const ByteSource& read);

}  // namespace vl::records
