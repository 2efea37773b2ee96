/*
 * Checks each BackendError variant's message and exit code, and the standard error line that
 * outcome_of writes for it. Also checks that outcome_of for an out-of-memory io error equals the
 * constant out-of-memory line.
 */
#include "records/backend_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "records/outcome.h"

namespace {

using namespace vl::records;

TEST(BackendError, EveryVariantHasItsMessageAndStatus) {
    const struct {
        BackendError error;
        std::string message;
        int status;
    } table[] = {
        {LcFailed{"boom", 3}, "`lc` exited with code 3: boom", 1},
        {LcFailed{"", -1}, "`lc` exited with code -1: ", 1},
        {LcNotFound{}, "`lc` not found on PATH. Install with: npm install -g @linear/cli", 1},
        {GraphqlHttp{"connection refused"}, "GraphQL HTTP error: connection refused", 6},
        {GraphqlErrors{R"([{"message":"bad"}])"}, R"(GraphQL response contained errors: [{"message":"bad"}])",
         2},
        {GraphqlErrors{"response missing `data` field"},
         "GraphQL response contained errors: response missing `data` field", 2},
        {RateLimited{60}, "Linear API rate limit hit; retry after 60s", 7},
        {RateLimited{UINT64_MAX}, "Linear API rate limit hit; retry after 18446744073709551615s", 7},
        {NotFound{"ENG-7"}, "not found: ENG-7", 4},
        {AuthMissing{},
         "auth missing or invalid (no `~/.linearctl/config.json`, no $LINEAR_API_KEY, no `op` fallback)", 5},
        {JsonParse{{"trailing characters", 2, 1}}, "JSON parse error: trailing characters at line 2 column 1",
         2},
        {JsonParse{{"missing field `id`", 0, 0}}, "JSON parse error: missing field `id`", 2},
        {Io{"stream did not contain valid UTF-8"}, "io error: stream did not contain valid UTF-8", 1},
        {Unavailable{"unknown backend: rest"}, "backend unavailable: unknown backend: rest", 6},
        // Payloads go in unchanged, placeholders and padding included.
        {Unavailable{" {} \n"}, "backend unavailable:  {} \n", 6},
        {NotFound{""}, "not found: ", 4},
    };
    // The rows include empty payloads, a negative exit code and the largest 64-bit retry delay,
    // which must print in full.
    for (const auto& row : table) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(row.error.message(), row.message);
        EXPECT_EQ(row.error.exit_code(), row.status);
    }
}

TEST(BackendError, OsErrorsCarryTheirNumber) {
    // from_errno adds the system's text for the number and "(os error N)". ENOENT is 2 on Linux.
    EXPECT_EQ(BackendError(Io::from_errno(ENOENT)).message(),
              "io error: No such file or directory (os error 2)");
}

// The line written without taking memory is the one the table gives.
TEST(BackendError, TheConstantOutOfMemoryLineIsTheIoErrorsLine) {
    // Compared as a whole: empty standard output, the constant line as standard error, and the
    // failure status.
    EXPECT_EQ(outcome_of(Io::from_errno(ENOMEM)),
              (CommandOutcome{"", std::string(kOutOfMemoryLine), exit_status::kFailure}));
}

// The error line escapes the control characters of what Linear or lc wrote,
// and leaves the rest of the message, and every message that only quotes the
// user, as it is.
TEST(BackendError, TheErrorLineShowsOutsideControlCharactersAsEscapes) {
    const struct {
        BackendError error;
        std::string line;
    } table[] = {
        {LcFailed{"\x1b[31mboom\x07\r\nnext\rover", 3},
         "error: `lc` exited with code 3: \\u{1b}[31mboom\\u{7}\r\nnext\\u{d}over\n"},
        {GraphqlHttp{"HTTP status server error (500 Oops\xC2\x9B) for url (http://127.0.0.1:1/)"},
         "error: GraphQL HTTP error: HTTP status server error (500 Oops\\u{9b}) for url "
         "(http://127.0.0.1:1/)\n"},
        {GraphqlErrors{"[{\"message\":\"\x7f\xC2\x9B"
                       "2J\"}]"},
         "error: GraphQL response contained errors: [{\"message\":\"\\u{7f}\\u{9b}2J\"}]\n"},
        {JsonParse{{"duplicate field `\x1b]0;t\x07`", 1, 9}},
         "error: JSON parse error: duplicate field `\\u{1b}]0;t\\u{7}` at line 1 column 9\n"},
        {NotFound{"ENG\x1b"}, "error: not found: ENG\x1b\n"},
        {Unavailable{"unknown backend: \x07"}, "error: backend unavailable: unknown backend: \x07\n"},
        {Io{"\r"}, "error: io error: \r\n"},
    };
    // The NotFound, Unavailable and Io rows keep their control characters raw. Every line starts
    // with "error: ", ends in one newline and carries the variant's exit code.
    for (const auto& row : table) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(outcome_of(row.error), (CommandOutcome{"", row.line, row.error.exit_code()}));
    }
}

}  // namespace
