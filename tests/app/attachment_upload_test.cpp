/*
 * Tests attachment_upload run against a fake lc program that the fixture puts in place for each
 * test. The tests check the argument list lc receives, the flags the format and the profile add,
 * and how lc's output and failures are relayed. Failures come back as Unavailable backend errors
 * with lc's standard error quoted, its control characters escaped. An unknown backend, or lc
 * itself missing, also stops the upload.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "app/handlers.h"
#include "fakes/fake_lc.h"

namespace vl::app {
namespace {

using Words = std::vector<std::string>;
using testing::FakeLc;
using testing::FakeLcOnPath;

class AttachmentUpload : public ::testing::Test {
  protected:
    // Runs the upload with the given format, profile and backend, and with print_ as the sink that
    // fails the test if called.
    HandlerResult upload(const cli::AttachmentUpload& command, cli::OutputFormat format,
                         const std::optional<std::string>& profile, std::string_view backend = "lc") {
        return attachment_upload(command, RunSettings{format, profile, backend, {}, print_});
    }

    // The upload hands its output back whole, like every command but get.
    const OutputSink print_ = [](std::string_view text) {
        ADD_FAILURE() << "printed while working: " << text;
    };

    FakeLc fake;
    FakeLcOnPath on_path{fake};
};

// Wraps a text as the Unavailable backend error that a failing upload returns.
records::BackendError unavailable(std::string text) {
    return records::Unavailable{std::move(text)};
}

TEST_F(AttachmentUpload, PassesEveryOptionInOrderThenTheProfileThenJsonWhenAsked) {
    // A single answer serves every call; the recorded argument lists are compared once, at the
    // end.
    fake.answer("attachment", "upload", {.out = "uploaded"});
    // An empty subtitle is still passed as "--subtitle" with an empty value, and the final true
    // adds "--open".
    const cli::AttachmentUpload all{"ENG-1", "@./shot.png", "T", "", "D", "U", "{\"k\":1}", true};
    const Words all_words = {"attachment",    "upload",  "--issue",    "ENG-1",      "--file",
                             "@./shot.png",   "--title", "T",          "--subtitle", "",
                             "--description", "D",       "--icon-url", "U",          "--metadata",
                             "{\"k\":1}",     "--open"};
    // A profile, even an empty one, adds "--profile" and its value after every option. Json and
    // Ndjson then add "--json"; Table, Markdown and JsonLd add nothing.
    const struct {
        cli::OutputFormat format;
        std::optional<std::string> profile;
        Words tail;
    } table[] = {
        {cli::OutputFormat::Json, "work", {"--profile", "work", "--json"}},
        {cli::OutputFormat::Ndjson, std::nullopt, {"--json"}},
        {cli::OutputFormat::Table, "", {"--profile", ""}},
        {cli::OutputFormat::Markdown, std::nullopt, {}},
        {cli::OutputFormat::JsonLd, std::nullopt, {}},
    };
    std::vector<Words> want;
    for (const auto& row : table) {
        EXPECT_TRUE(upload(all, row.format, row.profile));
        Words words = all_words;
        words.insert(words.end(), row.tail.begin(), row.tail.end());
        want.push_back(words);
    }
    // With only the issue and the file, no optional flag is passed.
    EXPECT_TRUE(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt));
    want.push_back({"attachment", "upload", "--issue", "I", "--file", "f"});
    EXPECT_EQ(fake.args(), want);
}

TEST_F(AttachmentUpload, RelaysLcsOutputAsItIs) {
    // The first upload gets the first answer and the second upload the next.
    fake.answer("attachment", "upload", {.out = "  {\"id\": \"a\xFF\"}", .err = "progress\n"}, 0)
        .answer("attachment", "upload", {.err = "progress\n"}, 1);
    // On success, standard output is relayed untrimmed, a byte that is not UTF-8 is replaced, and
    // standard error is dropped.
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Json, std::nullopt),
              (CommandOutput{"  {\"id\": \"a\xEF\xBF\xBD\"}", "", 0}));
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Json, std::nullopt), (CommandOutput{"", "", 0}));
}

TEST_F(AttachmentUpload, FailuresKeepLcsStandardErrorUntrimmed) {
    // Four failures: exit 3 with output, exit 1 with nothing, an ending signal, and an error text
    // carrying control characters.
    fake.answer("attachment", "upload", {.out = "ignored", .err = " quota exceeded\n", .exit_code = 3}, 0)
        .answer("attachment", "upload", {.exit_code = 1}, 1)
        .answer("attachment", "upload", {.err = "\xC3(", .signal = SIGKILL}, 2)
        .answer("attachment", "upload", {.err = "\x1b[2Jgone\r\xC2\x9B\n", .exit_code = 1}, 3);
    // A failed run's standard output is ignored; its standard error follows the prefix with its
    // leading space and final newline kept.
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt),
              std::unexpected(unavailable("lc attachment upload failed:  quota exceeded\n")));
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt),
              std::unexpected(unavailable("lc attachment upload failed: ")));
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt),
              std::unexpected(unavailable("lc attachment upload failed: \xEF\xBF\xBD(")));
    // What lc wrote is quoted with its control characters shown, not obeyed.
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt),
              std::unexpected(unavailable("lc attachment upload failed: \\u{1b}[2Jgone\\u{d}\\u{9b}\n")));
}

TEST_F(AttachmentUpload, AMissingLcOrBackendStopsTheUpload) {
    // An unknown backend is refused before anything runs, as the empty call list confirms.
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt, "bogus"),
              std::unexpected(unavailable("unknown backend: bogus")));
    EXPECT_TRUE(fake.calls().empty());

    // With the program gone, starting it fails with ENOENT, reported as a failure to run lc.
    std::filesystem::remove(fake.bin() / "lc");
    EXPECT_EQ(upload({"I", "f"}, cli::OutputFormat::Table, std::nullopt),
              std::unexpected(unavailable("failed to run lc: No such file or directory (os error 2)")));
}

}  // namespace
}  // namespace vl::app
