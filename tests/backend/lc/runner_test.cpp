/*
 * Tests the layer that runs the `lc` program and reads its answer. `run_lc` and `lc_command`
 * append the profile and then the JSON flag after the caller's words. The tests also check what
 * the child process inherits: an empty stdin and default SIGPIPE handling. Output must be exactly
 * one JSON value once Unicode white space is trimmed, and invalid UTF-8 is replaced rather than
 * rejected. Failures map to `LcFailed`, `LcNotFound` or `Io` errors without retries. Both pipes
 * are drained together so large output on both can't stall the run. `list_nodes` turns any answer
 * into the elements a list reads.
 */
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "lc_test_support.h"

namespace vl::backend::lc {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::LcAnswer;

class RunLc : public LcTest {};

// The one unnumbered answer serves all three calls. Each call's words, including the empty word
// and " x ", must arrive as given, followed by the tail for that profile case.
TEST_F(RunLc, PassesTheWordsThenTheProfileThenJsonLast) {
    fake.answer("team", "list", {.out = "[]"});
    for (const ProfileCase& profile : kProfiles) {
        const LcBackend with_profile(profile.profile);
        ASSERT_TRUE(run_lc(with_profile, {"team", "list", "", " x "}));
    }
    const std::vector<Words> expected = {
        with_tail({"team", "list", "", " x "}, kProfiles[0]),
        with_tail({"team", "list", "", " x "}, kProfiles[1]),
        with_tail({"team", "list", "", " x "}, kProfiles[2]),
    };
    EXPECT_EQ(fake.args(), expected);
}

// `doctor` gets the profile but no JSON flag. The command sets a null stdin and leaves
// environment, working directory and timeout unset, so the child inherits the parent's.
TEST_F(RunLc, CommandForDoctorHasTheProfileButNoJson) {
    const process::Command command = lc_command(LcBackend("p"), {"doctor"});
    EXPECT_EQ(command.program, "lc");
    EXPECT_EQ(command.args, (Words{"doctor", "--profile", "p"}));
    EXPECT_EQ(command.stdin_mode, process::Stdin::Null);
    EXPECT_FALSE(command.environment || command.working_directory || command.timeout);
}

// An ignored signal stays ignored across exec. The child therefore sees default SIGPIPE only if
// `run_lc` resets it itself.
TEST_F(RunLc, ChildHasAnEmptyStandardInputAndDefaultBrokenPipe) {
    fake.answer("team", "list", {.out = "null"});
    // The program itself ignores SIGPIPE; lc must not inherit that.
    std::signal(SIGPIPE, SIG_IGN);
    const auto value = run_lc(backend, {"team", "list"});
    // The default is restored before any assertion, so a failing ASSERT can't leave later tests
    // running with SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    ASSERT_TRUE(value);
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].stdin_at_eof);
    EXPECT_TRUE(calls[0].sigpipe_default);
}

// A row with no `want` expects a `JsonParse` error. Empty or all-white-space output is an error,
// not null. Two values in one output are also rejected, even when each is valid on its own.
TEST_F(RunLc, ReadsExactlyOneValueFromTheTrimmedOutput) {
    const struct {
        std::string out;
        std::optional<json> want;  // none: JsonParse
    } table[] = {
        {"  {\"id\": \"t\"}\n\n", json{{"id", "t"}}},
        {"\xE3\x80\x80[1,2]\xC2\xA0", json{1, 2}},  // Unicode white space around it
        {"null", json(nullptr)},
        {"", std::nullopt},
        {" \n\t ", std::nullopt},
        {"{} {}", std::nullopt},
        {"[1] 2", std::nullopt},
        {"not json", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // Row i is the answer to the i-th call. The loop below must therefore call in table order,
        // one call per row. The stderr text shows that warnings do not turn a success into a
        // failure.
        fake.answer("x", "read", {.out = table[i].out, .err = "warning text"}, static_cast<int>(i));
    }
    for (const auto& row : table) {
        SCOPED_TRACE(row.out);
        const auto value = run_lc(backend, {"x", "read"});
        if (row.want) {
            ASSERT_TRUE(value) << value.error().message();
            EXPECT_EQ(*value, *row.want);
        } else {
            ASSERT_FALSE(value);
            EXPECT_TRUE(value.error().is<records::JsonParse>()) << value.error().message();
        }
    }
}

// Both `\xFF` and `\xC3` become U+FFFD, written as EF BF BD. `\xC3` counts because '(' can't
// continue its sequence, and the '(' itself is kept.
TEST_F(RunLc, InvalidUtf8InTheOutputBecomesReplacementCharacters) {
    fake.answer("x", "read", {.out = "{\"title\": \"a\xFF\xC3(b\"}"});
    const auto value = run_lc(backend, {"x", "read"});
    ASSERT_TRUE(value) << value.error().message();
    EXPECT_EQ(value->at("title"), "a\xEF\xBF\xBD\xEF\xBF\xBD(b");
}

// stdout is ignored on failure, even valid JSON such as "{}". stderr is trimmed at both ends and
// its invalid bytes are replaced. A process ended by a signal reports code -1, whatever it wrote.
TEST_F(RunLc, FailuresCarryTheTrimmedStandardErrorAndTheCode) {
    fake.answer("x", "exit", {.out = "{}", .err = "  bad \xFF team\n", .exit_code = 2})
        .answer("x", "empty", {.exit_code = 255})
        .answer("x", "signal", {.out = "[]", .err = " killed\n", .signal = SIGKILL})
        .answer("x", "term", {.signal = SIGTERM});
    const struct {
        const char* action;
        records::LcFailed want;
    } table[] = {
        {"exit", {"bad \xEF\xBF\xBD team", 2}},
        {"empty", {"", 255}},
        {"signal", {"killed", -1}},
        {"term", {"", -1}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.action);
        const auto value = run_lc(backend, {"x", row.action});
        ASSERT_FALSE(value);
        EXPECT_EQ(value.error(), records::BackendError(row.want));
    }
    // The error message puts the code and the cleaned stderr in one line.
    EXPECT_EQ(records::BackendError(table[0].want).message(),
              "`lc` exited with code 2: bad \xEF\xBF\xBD team");
}

// Each element is 1025 bytes: two quotes, 1022 letters and a comma. With 1024 repeats, that is
// just over 1 MiB of stdout, interleaved with 1 MiB of stderr.
TEST_F(RunLc, FullPipesOnBothSidesDoNotStallTheRun) {
    // 1 MiB on each pipe, written in turns: reading one pipe to its end
    // before the other would never finish.
    const std::string element = "\"" + std::string(1022, 'o') + "\",";
    // The numbered answer serves the first call. The unnumbered one, which writes both pipes in
    // full at once, serves the second.
    fake.answer("x", "big", {.out = element, .err = std::string(1024, 'e'), .repeat = 1024}, 0)
        .answer("x", "big",
                {.out = "[" + std::string(1 << 20, ' ') + "1]", .err = std::string(1 << 20, 'e')});
    const auto failing = run_lc(backend, {"x", "big"});
    ASSERT_FALSE(failing);  // a trailing comma: not JSON, but read whole
    EXPECT_TRUE(failing.error().is<records::JsonParse>());
    const auto value = run_lc(backend, {"x", "big"});
    ASSERT_TRUE(value) << value.error().message();
    EXPECT_EQ(*value, json{1});
}

// The two failures must differ: a missing program gives `LcNotFound`, and a file that is present
// but not executable gives `Io` with EACCES.
TEST_F(RunLc, MissingAndUnrunnableLcAreToldApart) {
    fake.answer("team", "list", {.out = "[]"});
    fs::remove(fake.bin() / "lc");
    const auto missing = run_lc(backend, {"team", "list"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), records::BackendError(records::LcNotFound{}));

    // This file replaces the fake, with read and write permission but no execute bit. An empty
    // call log then shows that neither run reached a fake that records calls.
    std::ofstream(fake.bin() / "lc") << "#!/bin/sh\necho '[]'\n";
    ::chmod((fake.bin() / "lc").c_str(), 0644);
    const auto refused = run_lc(backend, {"team", "list"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), records::BackendError(records::Io::from_errno(EACCES)));
    EXPECT_TRUE(fake.calls().empty());
}

// Only a top-level array, or an array under a top-level "nodes", is split into elements. null, an
// empty array and a "nodes" that is null or an object give no elements. Any other value, including
// objects with "items" or a nested "data.nodes", comes back whole as a single element.
TEST(ListNodes, ElementsOfEachShapeOfAnswer) {
    const struct {
        const char* value;
        std::vector<json> want;
    } table[] = {
        {"null", {}},
        {"[1, 2]", {1, 2}},
        {"[]", {}},
        {R"({"nodes": [3]})", {3}},
        {R"({"nodes": null})", {}},
        {R"({"nodes": {"a": 1}})", {}},
        {R"({"items": [1]})", {json{{"items", {1}}}}},
        {R"({"data": {"nodes": [1]}})", {json{{"data", {{"nodes", {1}}}}}}},
        {"{}", {json::object()}},
        {R"("text")", {"text"}},
        {"0", {0}},
        {"false", {false}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(list_nodes(json::parse(row.value)), row.want);
    }
}

}  // namespace
}  // namespace vl::backend::lc
