// Error and warning lines that quote a long text from outside: escaped for
// the terminal, a control character takes six bytes, so the line may not
// fit where the text did. The run then ends with the out-of-memory error,
// or, for a warning, says that memory ran out and goes on; the forgiving
// parse of a huge alias likewise. Never the end of the process.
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

    // A mebibyte fits in a small limit, its line of seven does not.
    const std::string mebibyte = answer(kMebibyte);
    expect_whole_or_out_of_memory({40 * kMegabyteKib, 48 * kMegabyteKib, 56 * kMegabyteKib},
                                  whole_line(kStart, kMebibyte, kEnd, 2), [&](std::size_t kib) {
                                      server_.script("ListTeams",
                                                     {.status = 200, .reason = "OK", .body = mebibyte});
                                      return run_limited({"team", "list"}, kib);
                                  });

    // Forty mebibytes, however they are sent.
    const std::string forty = answer(40 * kMebibyte);
    const struct {
        const char* how;
        ScriptedReply reply;
    } sendings[] = {
        {"plain", {.status = 200, .reason = "OK", .body = forty}},
        {"chunked", {.raw = chunked(forty)}},
        {"gzip", {.status = 200, .reason = "OK", .body = forty, .gzip = true}},
    };
    for (const auto& sending : sendings) {
        SCOPED_TRACE(sending.how);
        expect_whole_or_out_of_memory({300 * kMegabyteKib, kGigabyteKib},
                                      whole_line(kStart, 40 * kMebibyte, kEnd, 2), [&](std::size_t kib) {
                                          server_.script("ListTeams", sending.reply);
                                          return run_limited({"team", "list"}, kib);
                                      });
    }
}

TEST_F(ErrorLinesOutOfMemory, LcsStandardErrorTooLongToShowIsTheOutOfMemoryError) {
    SKIP_WHEN_SANITIZED();
    sandbox_.install_tool("lc", failing_lc(16 * kMebibyte));
    const WholeRun failed = whole_line("error: `lc` exited with code 1: ", 16 * kMebibyte, "\n", 1);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"team", "list"}, std::vector<std::string>{"issue", "get", "ENG-1"}}) {
        SCOPED_TRACE(words.front());
        expect_whole_or_out_of_memory(
            {64 * kMegabyteKib, 128 * kMegabyteKib, 200 * kMegabyteKib, 300 * kMegabyteKib}, failed,
            [&](std::size_t kib) {
                return run_limited(words, kib, {{"VORREL_LINEAR_BACKEND", "lc"}});
            });
    }

    // The upload runs lc under the GraphQL backend too.
    const WholeRun upload_failed =
        whole_line("error: backend unavailable: lc attachment upload failed: ", 16 * kMebibyte, "\n", 6);
    expect_whole_or_out_of_memory(
        {200 * kMegabyteKib, 300 * kMegabyteKib, 400 * kMegabyteKib}, upload_failed, [&](std::size_t kib) {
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

    expect_whole_or_out_of_memory(
        {256 * kMegabyteKib, 384 * kMegabyteKib, kHalfGigabyteKib, kGigabyteKib}, whole,
        [&](std::size_t kib) {
            return run(sandbox, {.words = {"alias", "list"},
                                 .env = {{"VORREL_LINEAR_ALIAS_KG", thesaurus.string()}},
                                 .address_space_kib = kib});
        },
        exhausted);
}

TEST(ForgivingParseOutOfMemory, AnAliasOfMillionsOfWordsIsAnUnknownCommandOrTheOutOfMemoryError) {
    SKIP_WHEN_SANITIZED();
    Sandbox sandbox;
    // 40 MB of valid TOML.
    const auto registry = sandbox.write("aliases.toml", repeated("x = [", "\"issue\"", 5'000'000, "]\n"));
    // What a run with the memory for it says.
    const Outcome unknown{"", "error: unknown command 'x'\n", 2};
    for (const std::size_t kib : {768 * kMegabyteKib, 896 * kMegabyteKib}) {
        SCOPED_TRACE(kib / kMegabyteKib);
        const Outcome got = run(sandbox, {.words = {"x"},
                                          .env = {{"VORREL_LINEAR_ALIASES_PATH", registry.string()}},
                                          .address_space_kib = kib});
        EXPECT_THAT(got, ::testing::AnyOf(unknown, kOutOfMemory));
    }
}

}  // namespace
}  // namespace vl::e2e
