// Error and warning lines that quote a long text from outside: escaped for
// the terminal, a control character takes six bytes, so the line may not
// fit where the text did. The run then ends with the out-of-memory error,
// or, for a warning, says that memory ran out and goes on. A bad_alloc that
// no catch reaches ends the run with that same error, so a sweep that took
// it at every limit would pass whatever ran out: each sweep also names a
// limit, a quarter or more above the peak measured here, under which the
// run must be whole. Whether an error line that did not fit gave way to the
// error is told in tests/records/backend_error_out_of_memory_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "e2e/out_of_memory.h"

namespace vl::e2e {
namespace {

using testing::ScriptedReply;

constexpr std::size_t kMebibyte = std::size_t{1} << 20;
// A DEL, as an error line on a terminal or a warning shows it.
constexpr std::string_view kEscapedDel = "\\u{7f}";

std::string dels(std::size_t count) {
    return std::string(count, '\x7f');
}

// The line `start` + `count` escaped DELs + `end`, as a WholeRun.
WholeRun whole_line(std::string_view start, std::size_t count, std::string_view end, int status,
                    std::string out = "") {
    return WholeRun{std::move(out), std::string(start).append(kEscapedDel),
                    start.size() + count * kEscapedDel.size() + end.size(), status};
}

// An lc that writes `count` DELs on its standard error and exits with 1.
std::string failing_lc(std::size_t count) {
    return "#!/bin/sh\nhead -c " + std::to_string(count) + " /dev/zero | tr '\\000' '\\177' >&2\nexit 1\n";
}

class ErrorLinesOutOfMemory : public AgainstFakeLinear {
  protected:
    Outcome run_limited(std::vector<std::string> words, std::size_t kib,
                        std::map<std::string, std::optional<std::string>> extra_env = {}) const {
        auto environment = env();
        environment.merge(extra_env);
        return run(sandbox_,
                   {.words = std::move(words), .env = std::move(environment), .address_space_kib = kib});
    }
};

TEST_F(ErrorLinesOutOfMemory, GraphqlErrorsTooLongToShowAreTheOutOfMemoryError) {
    SKIP_WHEN_SANITIZED();
    constexpr std::string_view kStart = R"(error: GraphQL response contained errors: [{"message":")";
    constexpr std::string_view kEnd = "\"}]\n";
    const auto answer = [](std::size_t count) {
        return R"({"errors":[{"message":")" + dels(count) + R"("}],"data":null})";
    };
    const auto chunked = [](const std::string& body) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx", body.size());
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
               std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
    };

    // A short one is shown whole, its DEL escaped, whatever the limit.
    server_.script("ListTeams", {.status = 200,
                                 .reason = "OK",
                                 .body = R"({"errors":[{"message":"ab)"
                                         "\x7f"
                                         R"(c"}],"data":null})"});
    EXPECT_EQ(run_limited({"team", "list"}, 48 * kMegabyteKib),
              (Outcome{"", std::string(kStart) + "ab\\u{7f}c" + std::string(kEnd), 2}));

    // A mebibyte fits in a small limit, its line of seven does not: from 40
    // to 64 MB the line is what runs out. Whole from 66 MB here; 84 leaves a
    // quarter more.
    const std::string mebibyte = answer(kMebibyte);
    expect_whole_or_out_of_memory(
        {40 * kMegabyteKib, 48 * kMegabyteKib, 56 * kMegabyteKib}, 84 * kMegabyteKib,
        whole_line(kStart, kMebibyte, kEnd, 2), [&](std::size_t kib) {
            server_.script("ListTeams", {.status = 200, .reason = "OK", .body = mebibyte});
            return run_limited({"team", "list"}, kib);
        });

    // Eight mebibytes, however they are sent: from 80 to 240 MB the line is
    // what runs out, early on and near its end. Whole from 256 MB here; 336
    // leaves a quarter more.
    const std::string eight = answer(8 * kMebibyte);
    const struct {
        const char* how;
        ScriptedReply reply;
    } sendings[] = {
        {"plain", {.status = 200, .reason = "OK", .body = eight}},
        {"chunked", {.raw = chunked(eight)}},
        {"gzip", {.status = 200, .reason = "OK", .body = eight, .gzip = true}},
    };
    for (const auto& sending : sendings) {
        SCOPED_TRACE(sending.how);
        expect_whole_or_out_of_memory({100 * kMegabyteKib, 200 * kMegabyteKib}, 336 * kMegabyteKib,
                                      whole_line(kStart, 8 * kMebibyte, kEnd, 2), [&](std::size_t kib) {
                                          server_.script("ListTeams", sending.reply);
                                          return run_limited({"team", "list"}, kib);
                                      });
    }
}

TEST_F(ErrorLinesOutOfMemory, LcsStandardErrorTooLongToShowIsTheOutOfMemoryError) {
    SKIP_WHEN_SANITIZED();
    sandbox_.install_tool("lc", failing_lc(8 * kMebibyte));
    const WholeRun failed = whole_line("error: `lc` exited with code 1: ", 8 * kMebibyte, "\n", 1);
    // From 48 to 200 MB the line is what runs out. Whole from 239 MB here;
    // 304 leaves a quarter more.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"team", "list"}, std::vector<std::string>{"issue", "get", "ENG-1"}}) {
        SCOPED_TRACE(words.front());
        expect_whole_or_out_of_memory(
            {48 * kMegabyteKib, 100 * kMegabyteKib, 150 * kMegabyteKib, 200 * kMegabyteKib},
            304 * kMegabyteKib, failed, [&](std::size_t kib) {
                return run_limited(words, kib, {{"VORREL_LINEAR_BACKEND", "lc"}});
            });
    }

    // The upload runs lc under the GraphQL backend too. From 200 to 290 MB
    // its line is what runs out. Whole from 296 MB here; 376 leaves a
    // quarter more.
    const WholeRun upload_failed =
        whole_line("error: backend unavailable: lc attachment upload failed: ", 8 * kMebibyte, "\n", 6);
    expect_whole_or_out_of_memory(
        {200 * kMegabyteKib, 240 * kMegabyteKib, 280 * kMegabyteKib}, 376 * kMegabyteKib, upload_failed,
        [&](std::size_t kib) {
            return run_limited({"attachment", "upload", "--issue", "ENG-1", "--file", "F"}, kib);
        });
}

TEST(WarningsOutOfMemory, AThesaurusWarningTooLongToShowSaysMemoryRanOutAndTheCommandGoesOn) {
    SKIP_WHEN_SANITIZED();
    Sandbox sandbox;
    const std::string no_aliases = run(sandbox, {.words = {"alias", "list"}}).out;
    ASSERT_THAT(no_aliases, ::testing::HasSubstr("no aliases"));
    const auto thesaurus = sandbox.write("kg.json", R"({"name":"x","data":")" + dels(16 * kMebibyte) + "\"}");
    const std::string warning =
        "warning: failed to load alias knowledge graph: failed to parse alias thesaurus: ";
    const Outcome exhausted{no_aliases, warning + "Cannot allocate memory (os error 12)\n", 0};
    const WholeRun whole = whole_line(warning + "invalid type: string \"", 16 * kMebibyte,
                                      "\", expected a map at line 1 column 16777237\n", 0, no_aliases);

    // Up to 416 MB the thesaurus itself does not fit; from 480 to 576 MB
    // its warning is what runs out. Whole from 695 MB here; 896 leaves a
    // quarter more.
    expect_whole_or_out_of_memory(
        {256 * kMegabyteKib, 384 * kMegabyteKib, kHalfGigabyteKib}, 896 * kMegabyteKib, whole,
        [&](std::size_t kib) {
            return run(sandbox, {.words = {"alias", "list"},
                                 .env = {{"VORREL_LINEAR_ALIAS_KG", thesaurus.string()}},
                                 .address_space_kib = kib});
        },
        exhausted);
}

// The parse gives up an alias once its words outrun every path, even inside
// one alias's words. Walking them all first would copy each word and join
// them all into one text: with words of a kilobyte, more memory than
// reading the registry takes.
TEST(ForgivingParseOutOfMemory, AHugeAliasIsAnUnknownCommandWithLittleMoreMemoryThanItsRegistry) {
    SKIP_WHEN_SANITIZED();
    Sandbox sandbox;
    // 33 MB of TOML: x stands for 33,000 words of a kilobyte, y for a path.
    const std::string word = "\"" + std::string(1000, 'w') + "\"";
    const auto registry =
        sandbox.write("aliases.toml", "y = [\"issue\", \"get\"]\n" + repeated("x = [", word, 33'000, "]\n"));
    const auto run_under = [&](std::string alias, std::size_t kib) {
        return run(sandbox, {.words = {std::move(alias)},
                             .env = {{"VORREL_LINEAR_ALIASES_PATH", registry.string()}},
                             .address_space_kib = kib});
    };
    // The registry is read from 117 MB on here; one that does not fit reads
    // as none, which would leave x unknown as well, so y's usage error shows
    // that it was read. Walking all of x's words first needs 179 MB; 150 MB
    // lies between, a quarter above the first.
    constexpr std::size_t kWholeKib = 150 * kMegabyteKib;
    EXPECT_THAT(run_under("y", kWholeKib).err, ::testing::HasSubstr("Usage: vorrel-linear issue get "));
    EXPECT_EQ(run_under("x", kWholeKib), (Outcome{"", "error: unknown command 'x'\n", 2}));
}

}  // namespace
}  // namespace vl::e2e
