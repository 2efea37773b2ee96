/*
 * Turns each BackendError into its message and exit status from one table, kForms, indexed by the
 * live alternative's number. message() visits the alternative, takes its arguments from the
 * matching arguments() overload, and fills the form's {} marks in order; exit_code() reads the
 * status from the same row. outcome_of wraps both into a refusal prefixed with "error: ", escaping
 * control characters for rows marked quotes_outside. If building the text runs out of memory, it
 * falls back to a fixed line.
 */
#include "records/backend_error.h"

#include <array>
#include <new>
#include <vector>

#include "fileio/files.h"
#include "records/outcome.h"
#include "records/placeholders.h"
#include "unitext/text.h"

namespace vl::records {

namespace {

struct Form {
    std::string_view text;  // each {} takes the next of the variant's arguments
    std::uint8_t exit_status;
    // Whether the arguments can hold what Linear or lc wrote, which the
    // error line on a terminal shows with its control characters escaped.
    bool quotes_outside = false;
};

// Indexed by the variant's number.
using namespace exit_status;
// Rows must follow the order of BackendError::Variant's alternatives, since a row is picked by
// variant index alone; LcFailed is index 0, so it takes the first row.
constexpr std::array<Form, std::variant_size_v<BackendError::Variant>> kForms{{
    {"`lc` exited with code {}: {}", kFailure, true},
    {"`lc` not found on PATH. Install with: npm install -g @linear/cli", kFailure},
    {"GraphQL HTTP error: {}", kUnavailable, true},
    {"GraphQL response contained errors: {}", kUsage, true},
    {"Linear API rate limit hit; retry after {}s", kRateLimited},
    {"not found: {}", kNotFound},
    {"auth missing or invalid (no `~/.linearctl/config.json`, no $LINEAR_API_KEY, no `op` fallback)",
     kAuthMissing},
    {"JSON parse error: {}", kUsage, true},
    {"io error: {}", kFailure},
    {"backend unavailable: {}", kUnavailable},
}};

using Args = std::vector<std::string>;

// The arguments fill the {} marks in order, code first: code 2 with "boom" gives "`lc` exited with
// code 2: boom".
Args arguments(const LcFailed& e) {
    return {std::to_string(e.code), e.stderr_text};
}
Args arguments(const LcNotFound&) {
    return {};
}
Args arguments(const GraphqlHttp& e) {
    return {e.detail};
}
Args arguments(const GraphqlErrors& e) {
    return {e.text};
}
Args arguments(const RateLimited& e) {
    return {std::to_string(e.retry_after_secs)};
}
Args arguments(const NotFound& e) {
    return {e.text};
}
Args arguments(const AuthMissing&) {
    return {};
}
Args arguments(const JsonParse& e) {
    return {e.error.display()};
}
Args arguments(const Io& e) {
    return {e.detail};
}
Args arguments(const Unavailable& e) {
    return {e.text};
}

}  // namespace

BackendError::BackendError(const BackendError&) = default;
BackendError::BackendError(BackendError&&) noexcept = default;
BackendError& BackendError::operator=(const BackendError&) = default;
BackendError& BackendError::operator=(BackendError&&) noexcept = default;
BackendError::~BackendError() = default;

Io Io::from_errno(int error_number) {
    return Io{fileio::error_text(error_number)};
}

std::string BackendError::message() const {
    return std::visit(
        [&](const auto& e) { return fill_placeholders(kForms[variant_.index()].text, arguments(e)); },
        variant_);
}

std::uint8_t BackendError::exit_code() const {
    return kForms[variant_.index()].exit_status;
}

CommandOutcome outcome_of(const BackendError& error) {
    try {
        std::string message = error.message();
        // The whole message is escaped, fixed form text included, but only for rows whose
        // arguments carry text written by Linear or lc.
        if (kForms[error.variant().index()].quotes_outside) message = unitext::escape_controls(message);
        return refusal(error.exit_code(), "error: " + message);
    } catch (const std::bad_alloc&) {
        // What the table gives for Io::from_errno(ENOMEM), without building it
        // again from the memory that just ran out.
        return CommandOutcome{{}, std::string(kOutOfMemoryLine), kFailure};
    }
}

}  // namespace vl::records
