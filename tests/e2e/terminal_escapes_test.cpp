// What a workspace member can write into a title, a name or a comment, shown
// on a terminal: black-box against the fake Linear server, with standard
// output and standard error on one pseudo-terminal. No text from Linear may
// start a terminal sequence, move the cursor or overwrite a line there; the
// JSON forms keep their bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "records/writer.h"
#include "support/sample_issue.h"

namespace vl::e2e {
namespace {

using nlohmann::json;

// A clipboard write (OSC 52) closed by BEL, a screen clear, a lone carriage
// return that overwrites the line, DEL and a C1 CSI.
constexpr std::string_view kTitle =
    "\x1b]52;c;cHduZWQ=\x07\x1b[2JOwned\rFake\x7f\xC2\x9B"
    "31m!";
constexpr std::string_view kTitleShown =
    "\\u{1b}]52;c;cHduZWQ=\\u{7}\\u{1b}[2JOwned\\u{d}Fake\\u{7f}\\u{9b}31m!";

// Every character of `text` that a terminal would take for a control:
// C0 but line feed and tab (a carriage return only when no line feed
// follows), DEL and C1, as "offset:byte" for the failure message.
std::string terminal_controls(std::string_view text) {
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool line_end = byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (((byte < 0x20 && byte != '\t') || byte == 0x7F) && !line_end) {
            found += std::to_string(i) + ":" + std::to_string(byte) + " ";
        } else if (c1) {
            found += std::to_string(i) + ":c1 ";
        }
    }
    return found;
}

const records::Issue kIssue = [] {
    records::Issue issue = support::sample_issue();
    issue.title = kTitle;
    issue.state_name = "\x1b[8mTodo";
    issue.assignee_name = "Ann\x07";
    issue.description = "Steps\r\n\x1b[1A\x1b[2Kgone";
    issue.created_at.reset();
    issue.updated_at.reset();
    return issue;
}();
const json kIssueNode = support::issue_node(kIssue);

json issue_answer() {
    json issue = kIssueNode;
    issue["comments"] = {
        {"nodes", json::array({{{"id", "c1"},
                                {"body", std::string(48, 'a') + "\x1b]52;c;cHduZWQ=\x07 and the rows after"},
                                {"createdAt", "2024-01-03T00:00:00Z"},
                                {"user", {{"name", "Bo\r"}}}}})}};
    return {{"issue", issue}};
}

class TerminalEscapes : public AgainstFakeLinear {
  protected:
    // Standard output and standard error both on the terminal.
    Outcome on_terminal(std::vector<std::string> words) const {
        return run(sandbox_,
                   {.words = std::move(words), .env = env(), .terminal = Terminal::StdoutAndStderr});
    }
};

TEST_F(TerminalEscapes, TerminalFormatsShowTheServersControlCharactersAsEscapes) {
    const json list = {{"issues", {{"nodes", json::array({kIssueNode})}}}};
    const struct {
        std::vector<std::string> words;
        std::string operation;
        json answer;
        std::vector<std::string> readable;  // what must be on the screen, escapes as written
    } cases[] = {
        // The terminal makes table the default format.
        {{"issue", "list"},
         "ListIssues",
         list,
         {"ENG-1" + std::string(12, ' ') + "ENG" + std::string(6, ' ') + "\\u{1b}[8mTodo 2" +
          std::string(12, ' ') + std::string(kTitleShown)}},
        {{"issue", "list", "--format", "markdown"},
         "ListIssues",
         list,
         {"- **ENG-1** (\\u{1b}[8mTodo) \u2014 " + std::string(kTitleShown) + "  \n"}},
        {{"issue", "get", "ENG-1"},
         "GetIssue",
         issue_answer(),
         {"# ENG-1 " + std::string(kTitleShown) + "\n", "- Assignee: Ann\\u{7}\n",
          "Steps\r\n\\u{1b}[1A\\u{1b}[2Kgone", "**Bo\\u{d}** \u2014 2024-01-03T00:00:00Z\n\n"}},
        {{"issue", "get", "ENG-1", "--format", "markdown"},
         "GetIssue",
         issue_answer(),
         {std::string(kTitleShown), "1. [2024-01-03T00:00:00Z] [Bo\\u{d}]\n"}},
        // The body is cut to 50 characters inside the OSC; what is left of it
        // shows, and the line ends there.
        {{"comment", "list", "ENG-1"},
         "GetIssue",
         issue_answer(),
         {"Bo\\u{d}" + std::string(14, ' ') + std::string(48, 'a') + "\\u{1b}]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        server_.script_data(c.operation, c.answer);
        const Outcome outcome = on_terminal(c.words);
        EXPECT_EQ(outcome.status, 0) << outcome.out;
        EXPECT_EQ(terminal_controls(outcome.out), "") << outcome.out;
        for (const std::string& text : c.readable) EXPECT_THAT(outcome.out, ::testing::HasSubstr(text));
    }
}

TEST_F(TerminalEscapes, MessagesQuotingTheServerShowItsControlCharactersAsEscapes) {
    server_.script_data("GetIssue", issue_answer());
    EXPECT_EQ(on_terminal({"issue", "update", "ENG-1", "--title", "x", "--if-current", "Todo"}),
              (Outcome{"guard: aborting update: state is '\\u{1b}[8mTodo', not in [\"Todo\"]\n", "", 2}));

    // nlohmann's text of the errors escapes C0 itself; DEL and C1 come
    // through it as they are.
    const std::string errors = json{
        {"errors",
         json::array({{{"message",
                        "bad\x7f\xC2\x9B"
                        "2J"}}})}}.dump(-1, ' ', false);
    const std::string shown = R"(GraphQL response contained errors: [{"message":"bad\u{7f}\u{9b}2J"}])";
    server_.script("ListIssues", {.body = errors});
    EXPECT_EQ(on_terminal({"issue", "list"}), (Outcome{"error: " + shown + "\n", "", 2}));
    // The doctor's check quotes the same error.
    server_.script("Doctor", {.body = errors});
    EXPECT_EQ(on_terminal({"doctor", "run"}),
              (Outcome{"[FAIL] graphql_auth: Linear GraphQL viewer query failed: " + shown + "\n", "", 1}));

    // A reason phrase of the server's own is shown the same way.
    const std::string status_shown =
        "GraphQL HTTP error: HTTP status server error (502 Bad\\u{1b}[2J\\u{7f}"
        "\\u{9b}Gateway) for url (" +
        server_.url() + ")";
    const testing::ScriptedReply bad_gateway{.status = 502, .reason = "Bad\x1b[2J\x7f\xC2\x9BGateway"};
    server_.script("ListIssues", bad_gateway);
    EXPECT_EQ(on_terminal({"issue", "list"}), (Outcome{"error: " + status_shown + "\n", "", 6}));
    server_.script("Doctor", bad_gateway);
    EXPECT_EQ(
        on_terminal({"doctor", "run"}),
        (Outcome{"[FAIL] graphql_auth: Linear GraphQL viewer query failed: " + status_shown + "\n", "", 1}));

    // Bytes of a phrase that are not UTF-8 never reach the terminal as they
    // are (0x9b is CSI where 8-bit controls are on): each is a U+FFFD.
    server_.script("ListIssues", {.status = 418,
                                  .reason = "A\x9b"
                                            "2JB\x85"
                                            "C"});
    EXPECT_EQ(
        on_terminal({"issue", "list"}),
        (Outcome{"error: GraphQL HTTP error: HTTP status client error (418 A\uFFFD2JB\uFFFDC) for url (" +
                     server_.url() + ")\n",
                 "", 6}));
}

TEST_F(TerminalEscapes, JsonOnATerminalKeepsItsOwnEscapes) {
    server_.script_data("ListIssues", {{"issues", {{"nodes", json::array({kIssueNode})}}}});
    const Outcome outcome = on_terminal({"issue", "list", "--format", "json"});
    EXPECT_EQ(outcome, (Outcome{records::list_to_pretty_json(std::vector{kIssue}) + "\n", "", 0}));
    EXPECT_THAT(outcome.out,
                ::testing::HasSubstr(R"("title": "\u001b]52;c;cHduZWQ=\u0007\u001b[2JOwned\rFake)"
                                     "\x7f\xC2\x9B"
                                     R"(31m!")"));
}

}  // namespace
}  // namespace vl::e2e
