// What the out-of-memory cases share: the program runs under an
// address-space limit, which AddressSanitizer's reservation at start
// exceeds, so only the Release build runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"

namespace vl::e2e {

#define SKIP_WHEN_SANITIZED()                                                                        \
    do {                                                                                             \
        if (VL_BINARY_SANITIZED)                                                                     \
            GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so the " \
                            "program cannot run under a limit; the Release build runs this test";    \
    } while (false)

inline constexpr std::size_t kMegabyteKib = 1024;
inline constexpr std::size_t kGigabyteKib = 1024 * kMegabyteKib;
inline constexpr std::size_t kHalfGigabyteKib = 512 * kMegabyteKib;

inline const Outcome kOutOfMemory{"", "error: io error: Cannot allocate memory (os error 12)\n", 1};

// `count` copies of `element`, comma-separated, between `head` and `tail`.
inline std::string repeated(std::string_view head, std::string_view element, std::size_t count,
                            std::string_view tail) {
    std::string text;
    text.reserve(head.size() + count * (element.size() + 1) + tail.size());
    text.append(head);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) text.push_back(',');
        text.append(element);
    }
    return text.append(tail);
}

// What a run prints when memory suffices, told by the start and the size of
// its standard error, which may run to hundreds of megabytes.
struct WholeRun {
    std::string out;
    std::string err_start;
    std::size_t err_size = 0;
    int status = 0;
};

// Whether `got` is all that the run prints with the memory.
inline bool is_whole(const Outcome& got, const WholeRun& whole) {
    return got.status == whole.status && got.out == whole.out && got.err.size() == whole.err_size &&
           got.err.starts_with(whole.err_start) && (got.err.empty() || got.err.ends_with('\n'));
}

// Runs `run_at` under each limit of `kibs`, in KiB. Each run prints either
// all that it prints with the memory, or what it prints when memory runs out
// (the out-of-memory error and nothing else, unless `ran_out_outcome` says
// otherwise); where a case's stage moves with the build, a sweep over a few
// limits still reaches it, and at least one of them must run out. Then it
// runs under `whole_kib`, where the run must print all that it prints with
// the memory: a limit with room above the program's peak and below what the
// fault the sweep guards against would need, so that the fault, come back,
// fails the sweep even though running out is never an abort. The caller's
// comment gives both figures.
template <class RunAt>
void expect_whole_or_out_of_memory(const std::vector<std::size_t>& kibs, std::size_t whole_kib,
                                   const WholeRun& whole, RunAt run_at,
                                   const Outcome& ran_out_outcome = kOutOfMemory) {
    // The texts may be huge: only their start goes into a report.
    const auto report = [](std::size_t kib, const Outcome& got) {
        return "under " + std::to_string(kib / kMegabyteKib) + " MB: status " + std::to_string(got.status) +
               ", standard output of " + std::to_string(got.out.size()) + " bytes starting \"" +
               got.out.substr(0, 200) + "\", standard error of " + std::to_string(got.err.size()) +
               " bytes starting \"" + got.err.substr(0, 200) + "\"";
    };
    bool ran_out = false;
    for (const std::size_t kib : kibs) {
        const Outcome got = run_at(kib);
        if (got == ran_out_outcome) {
            ran_out = true;
            continue;
        }
        EXPECT_TRUE(is_whole(got, whole)) << report(kib, got);
    }
    EXPECT_TRUE(ran_out) << "no limit ran out of memory";
    const Outcome got = run_at(whole_kib);
    EXPECT_TRUE(is_whole(got, whole)) << "where the run must be whole, " << report(whole_kib, got);
}

}  // namespace vl::e2e
