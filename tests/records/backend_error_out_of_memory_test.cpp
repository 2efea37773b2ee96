// Error lines too long for the memory left. A run that runs out where no
// catch reaches also ends with the out-of-memory line, so only here, where
// large blocks can be refused on demand, can it be told whether the line's
// own building gave way to that line or let the failure through.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

#include "records/backend_error.h"
#include "records/outcome.h"
#include "support/watched_allocations.h"

namespace {

using namespace vl::records;

constexpr std::size_t kKibibyte = 1024;

// outcome_of(error) while no block larger than `ceiling` bytes can be had.
CommandOutcome outcome_under(std::size_t ceiling, const BackendError& error) {
    const vl::support::Ceiling held(ceiling);
    return outcome_of(error);
}

TEST(BackendErrorOutOfMemory, ALineThatDoesNotFitIsTheConstantOutOfMemoryLine) {
    if (!vl::support::kWatched) GTEST_SKIP() << "the sanitizers' allocator refuses nothing on demand";
    // Four kilobytes of DELs: the copy of the text takes four, its escaped
    // line twenty-four.
    const std::string dels(4 * kKibibyte, '\x7f');
    std::string escaped;
    for (std::size_t i = 0; i < dels.size(); ++i) escaped += "\\u{7f}";
    const CommandOutcome out_of_memory{"", std::string(kOutOfMemoryLine), exit_status::kFailure};
    const struct {
        const char* what;
        BackendError error;
        std::size_t ceiling;
        CommandOutcome outcome;
    } cases[] = {
        {"lc's standard error, not even copied", LcFailed{dels, 1}, kKibibyte, out_of_memory},
        {"lc's standard error, copied but not escaped", LcFailed{dels, 1}, 8 * kKibibyte, out_of_memory},
        {"lc's standard error, with the room",
         LcFailed{dels, 1},
         64 * kKibibyte,
         {"", "error: `lc` exited with code 1: " + escaped + "\n", exit_status::kFailure}},
        {"GraphQL errors, not even copied", GraphqlErrors{dels}, kKibibyte, out_of_memory},
        {"GraphQL errors, copied but not escaped", GraphqlErrors{dels}, 8 * kKibibyte, out_of_memory},
        {"GraphQL errors, with the room",
         GraphqlErrors{dels},
         64 * kKibibyte,
         {"", "error: GraphQL response contained errors: " + escaped + "\n", exit_status::kUsage}},
        // The upload escapes lc's words itself, before they go in.
        {"the upload's unavailable line", Unavailable{"lc attachment upload failed: " + escaped},
         16 * kKibibyte, out_of_memory},
        {"the upload's unavailable line, with the room",
         Unavailable{"lc attachment upload failed: " + escaped},
         64 * kKibibyte,
         {"", "error: backend unavailable: lc attachment upload failed: " + escaped + "\n",
          exit_status::kUnavailable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const CommandOutcome got = outcome_under(c.ceiling, c.error);
            EXPECT_EQ(got.status, c.outcome.status);
            EXPECT_TRUE(got == c.outcome) << "standard error of " << got.err.size() << " bytes starting \""
                                          << got.err.substr(0, 80) << "\"";
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "running out of memory went past the error line";
        }
    }
}

}  // namespace
