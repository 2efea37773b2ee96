#include "records/backend_error.h"

#include <gtest/gtest.h>

#include <cerrno>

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
    for (const auto& row : table) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(row.error.message(), row.message);
        EXPECT_EQ(row.error.exit_code(), row.status);
    }
}

TEST(BackendError, OsErrorsCarryTheirNumber) {
    EXPECT_EQ(BackendError(Io::from_errno(ENOENT)).message(),
              "io error: No such file or directory (os error 2)");
}

}  // namespace
