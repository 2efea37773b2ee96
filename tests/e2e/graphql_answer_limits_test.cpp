// Answers no reading can take whole: nested deeper than the 127 levels a
// JSON text may have, or a body that never ends. Each ends the command with
// its error line and status; none ends the process any other way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "support/sample_issue.h"

namespace vl::e2e {
namespace {

using testing::ScriptedReply;

const Outcome kUndecodable{"", "error: GraphQL HTTP error: error decoding response body\n", 6};

// `levels` levels of arrays and objects in turn, arrays outermost, written
// compactly as the errors are written back.
std::string nested(std::size_t levels) {
    std::string text;
    for (std::size_t level = 0; level < levels; ++level) text += level % 2 == 0 ? "[" : R"({"k":)";
    if (levels % 2 == 0 && levels > 0) text += "0";
    for (std::size_t level = levels; level-- > 0;) text += level % 2 == 0 ? ']' : '}';
    return text;
}

std::string compact(const nlohmann::json& value) {
    return value.dump();
}

// An answer with a value of `levels` levels at one place, which lies within
// `outer` levels of the answer itself.
struct Placement {
    const char* where;
    std::vector<std::string> words;
    std::string operation;
    std::size_t outer;
    std::function<std::string(const std::string& value)> answer;
    // What the command makes of 127 levels in all: the same as of the answer
    // with null in the value's place, unless given.
    std::optional<Outcome> at_127{};
};

class DeepAnswers : public AgainstFakeLinear {
  protected:
    Outcome run_with(const Placement& place, const std::string& value) {
        server_.script(place.operation, {.status = 200, .reason = "OK", .body = place.answer(value)});
        return run_words(place.words);
    }
};

TEST_F(DeepAnswers, OneLevelPast127AnywhereIsNoJsonValue) {
    const std::string issue = compact(support::issue_node(support::sample_issue()));
    const std::string issue_head = issue.substr(0, issue.size() - 1);
    const std::string teams = R"({"teams":{"nodes":[{"id":"t1","key":"ENG","name":"Engineering"}]}})";
    const std::vector<Placement> places{
        {"errors",
         {"team", "list"},
         "ListTeams",
         2,
         [](const std::string& v) { return R"({"errors":[)" + v + R"(],"data":null})"; },
         Outcome{"", "error: GraphQL response contained errors: [" + nested(125) + "]\n", 2}},
        {"data",
         {"team", "list"},
         "ListTeams",
         1,
         [](const std::string& v) { return R"({"data":)" + v + "}"; },
         Outcome{"[]\n", "", 0}},
        {"extensions",
         {"team", "list", "--format", "ndjson"},
         "ListTeams",
         1,
         [&](const std::string& v) { return R"({"data":)" + teams + R"(,"extensions":)" + v + "}"; }},
        {"an issue list",
         {"issue", "list", "--format", "ndjson"},
         "ListIssues",
         5,
         [&](const std::string& v) {
             return R"({"data":{"issues":{"nodes":[)" + issue_head + R"(,"x":)" + v + "}]}}}";
         }},
        {"one issue",
         {"issue", "get", "ENG-1", "--format", "ndjson"},
         "GetIssue",
         3,
         [&](const std::string& v) { return R"({"data":{"issue":)" + issue_head + R"(,"x":)" + v + "}}}"; }},
    };
    for (const Placement& place : places) {
        SCOPED_TRACE(place.where);
        const Outcome at_127 = place.at_127 ? *place.at_127 : run_with(place, "null");
        if (!place.at_127) {
            ASSERT_EQ(at_127.status, 0) << at_127.err;
        }
        EXPECT_EQ(run_with(place, nested(127 - place.outer)), at_127);
        for (const std::size_t levels : {128u, 70'000u, 1'000'000u}) {
            EXPECT_EQ(run_with(place, nested(levels - place.outer)), kUndecodable) << levels << " levels";
        }
    }
}

TEST_F(DeepAnswers, TheDoctorReportsThemAsAFailedCheck) {
    const auto doctor = [&](std::size_t levels) {
        server_.script("Doctor",
                       {.status = 200, .reason = "OK", .body = R"({"errors":[)" + nested(levels - 2) + "]}"});
        return run_words({"doctor", "run"});
    };
    const std::string failed = "[FAIL] graphql_auth: Linear GraphQL viewer query failed: ";
    EXPECT_EQ(doctor(127),
              (Outcome{failed + "GraphQL response contained errors: [" + nested(125) + "]\n", "", 1}));
    for (const std::size_t levels : {128u, 70'000u, 1'000'000u}) {
        EXPECT_EQ(doctor(levels),
                  (Outcome{failed + "GraphQL HTTP error: error decoding response body\n", "", 1}))
            << levels << " levels";
    }
}

// Half a gigabyte of address space, for a body that would take all there is.
constexpr std::size_t kAddressSpaceKib = 512 * 1024;

TEST_F(AgainstFakeLinear, ABodyThatNeverEndsIsABodyThatCannotBeRead) {
#if VL_BINARY_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so the program cannot "
                    "run under a limit of 512 MB; the Release build runs this test";
#endif
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string operation;
        ScriptedReply reply;
    } table[] = {
        {"a string that never closes",
         {"team", "list"},
         "ListTeams",
         {.status = 200, .reason = "OK", .body = R"({"data":")", .endless_body = true}},
        {"100 GB announced",
         {"issue", "list"},
         "ListIssues",
         {.status = 200,
          .reason = "OK",
          .headers = {{"Content-Length", "107374182400"}},
          .body = R"({"data":{"issues":{"nodes":[{"title":")",
          .endless_body = true}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        server_.script(row.operation, row.reply);
        const Outcome outcome =
            run(sandbox_, {.words = row.words, .env = env(), .address_space_kib = kAddressSpaceKib});
        EXPECT_EQ(outcome, (Outcome{"", "error: GraphQL HTTP error: request or response body error\n", 6}));
    }
    // The program stopped reading of its own accord, well before the server
    // would have given up; the server, one connection at a time, has counted
    // both once it answers the next run.
    server_.script_data("ListTeams", {{"teams", {{"nodes", nlohmann::json::array()}}}});
    EXPECT_EQ(run_words({"team", "list"}), (Outcome{"[]\n", "", 0}));
    EXPECT_EQ(server_.endless_bodies_hung_up(), std::size(table));
}

// A body that comes whole but whose text, read, mapped and laid out again,
// takes more than the limit: the command fails with the system's error.
TEST_F(AgainstFakeLinear, AnAnswerTooLargeToHoldOnceReadIsAnIoError) {
#if VL_BINARY_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so the program cannot "
                    "run under a limit of 512 MB; the Release build runs this test";
#endif
    const std::string name(150'000'000, 'x');
    server_.script("ListTeams", {.status = 200,
                                 .reason = "OK",
                                 .body = R"({"data":{"teams":{"nodes":[{"id":"t1","key":"ENG","name":")" +
                                         name + R"("}]}}})"});
    EXPECT_EQ(run(sandbox_, {.words = {"team", "list"}, .env = env(), .address_space_kib = kAddressSpaceKib}),
              (Outcome{"", "error: io error: Cannot allocate memory (os error 12)\n", 1}));
}

}  // namespace
}  // namespace vl::e2e
