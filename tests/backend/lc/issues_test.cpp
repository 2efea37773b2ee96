/*
 * Tests the lc backend's issue operations in two layers. Pure helpers build the argument words
 * passed to lc and read its JSON answers into Issue, IssueDetail and Comment records. They read
 * first in the records' own strict shape and, when that fails, in lc's nested shape. The operation
 * tests then run LcBackend against the fake lc that LcTest puts on the path, scripting each
 * answer. They check the exact runs logged, including the trailing --json, profile words, @file
 * descriptions and where a failure stops a sequence.
 */
#include "backend/lc/issues.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/lc/lc_backend.h"
#include "backend/lc/lc_test_support.h"
#include "records/strict_reader.h"
#include "records/writer.h"

namespace vl::records {
// Readable failures: the records as their compact JSON.
[[maybe_unused]] static void PrintTo(const Issue& issue, std::ostream* os) {
    *os << to_compact_json(issue);
}
[[maybe_unused]] static void PrintTo(const IssueDetail& detail, std::ostream* os) {
    *os << to_compact_json(detail);
}
[[maybe_unused]] static void PrintTo(const Comment& comment, std::ostream* os) {
    *os << to_compact_json(comment);
}
}  // namespace vl::records

namespace vl::backend::lc {
namespace {

using records::Comment;
using records::Issue;
using records::IssueDetail;
using records::UpdateIssue;

// Read as run_lc reads lc's answer, so numbers land in the same kinds.
nlohmann::json parse(std::string_view text) {
    // Text that does not parse is a test failure and becomes null JSON, so the reading under test
    // still runs.
    auto value = records::parse_json(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : nlohmann::json{};
}

// --- argument words ---------------------------------------------------------

TEST(LcIssueWords, ListPassesEveryOptionInItsFixedPlaceAndTheLimitLast) {
    // With nothing set only the limit is passed, defaulting to 50.
    EXPECT_EQ(list_issues_words({}), (Words{"issue", "list", "--limit", "50"}));

    IssueListQuery some;
    some.team = "ENG";
    // Each label becomes its own --label pair, and a limit of 0 is passed as given.
    some.label = {"bug", "ui"};
    some.include_archived = true;
    some.limit = 0;
    EXPECT_EQ(list_issues_words(some), (Words{"issue", "list", "--team", "ENG", "--label", "bug", "--label",
                                              "ui", "--include-archived", "--limit", "0"}));

    // Setting every field shows the fixed flag order. A label with a comma stays one word, an
    // empty label and a search with spaces pass as they are, and the largest 32-bit unsigned limit
    // prints in full.
    const IssueListQuery every{
        .team = "T",
        .assignee = "me",
        .state = "S",
        .exclude_state = "X",
        .label = {"a,b", ""},
        .project = "P",
        .cycle = "C",
        .search = " two words ",
        .order_by = "updatedAt",
        .include_archived = true,
        .show_completed = true,
        .created_after = "ca",
        .created_before = "cb",
        .updated_after = "ua",
        .updated_before = "ub",
        .completed_after = "pa",
        .completed_before = "pb",
        .due_date = "d",
        .due_date_after = "da",
        .due_date_before = "db",
        .limit = 4294967295u,
    };
    // clang-format off
    EXPECT_EQ(list_issues_words(every),
              (Words{"issue", "list",
                     "--team", "T", "--assignee", "me", "--state", "S", "--exclude-state", "X",
                     "--label", "a,b", "--label", "",
                     "--project", "P", "--cycle", "C", "--search", " two words ", "--order-by", "updatedAt",
                     "--include-archived", "--show-completed",
                     "--created-after", "ca", "--created-before", "cb",
                     "--updated-after", "ua", "--updated-before", "ub",
                     "--completed-after", "pa", "--completed-before", "pb",
                     "--due-date", "d", "--due-date-after", "da", "--due-date-before", "db",
                     "--limit", "4294967295"}));
    // clang-format on

    // Present but empty still passes its flag, with an empty word.
    IssueListQuery empty_state;
    // An optional state that holds an empty string still counts as set.
    empty_state.state = "";
    EXPECT_EQ(list_issues_words(empty_state), (Words{"issue", "list", "--state", "", "--limit", "50"}));
}

TEST(LcIssueWords, CreateLeavesOutAnEmptyDescriptionAndEmptyLists) {
    const NewIssue minimal{.team = "ENG", .title = "Fix it"};
    const Words bare{"issue", "create", "--team", "ENG", "--title", "Fix it"};
    // No description and an empty description give the same words.
    EXPECT_EQ(create_issue_words(minimal, std::nullopt), bare);
    EXPECT_EQ(create_issue_words(minimal, ""), bare);

    NewIssue some = minimal;
    // Labels join with commas into one --labels word, and a negative priority passes as is.
    some.priority = -1;
    some.labels = {"a", "b"};
    Words want = bare;
    want.insert(want.end(), {"--description", "loaded text", "--priority", "-1", "--labels", "a,b"});
    EXPECT_EQ(create_issue_words(some, "loaded text"), want);

    // The description field is ignored in favour of the second argument. Empty team, title and
    // assignee still pass their flags, and an empty label leaves two commas in the joined word.
    const NewIssue every{
        .team = "",
        .title = "",
        .description = "@ignored: the resolved text is passed apart",
        .priority = 255,
        .assignee = "",
        .state = "Todo",
        .labels = {"x", "", "y"},
        .project = "P",
        .cycle = "C",
        .due_date = "2026-01-02",
        .parent = "ENG-1",
        .links = {"https://a", "https://b"},
    };
    EXPECT_EQ(create_issue_words(every, "D"), (Words{"issue",         "create",
                                                     "--team",        "",
                                                     "--title",       "",
                                                     "--description", "D",
                                                     "--priority",    "255",
                                                     "--assignee",    "",
                                                     "--state",       "Todo",
                                                     "--labels",      "x,,y",
                                                     "--project",     "P",
                                                     "--cycle",       "C",
                                                     "--due-date",    "2026-01-02",
                                                     "--parent",      "ENG-1",
                                                     "--links",       "https://a,https://b"}));
}

TEST(LcIssueWords, UpdateSendsAnEmptyDescriptionAndEmptyLabelsButNoEmptyAddOrRemove) {
    // With nothing set, only the reference follows the action.
    EXPECT_EQ(update_issue_words("ENG-7", {}, std::nullopt), (Words{"issue", "update", "ENG-7"}));

    UpdateIssue clear;
    // An empty description and an empty label list are both sent, which lets an update clear them.
    clear.labels = std::vector<std::string>{};
    EXPECT_EQ(update_issue_words("ENG-7", clear, ""),
              (Words{"issue", "update", "ENG-7", "--description", "", "--labels", ""}));

    // With everything set, add and remove labels come before the full label list, the estimate
    // prints through estimate_word, and the resolved text replaces the record's description.
    const UpdateIssue every{
        .title = "T",
        .state = "S",
        .assignee = "A",
        .priority = -3,
        .description = "not this one",
        .add_labels = {"p", "q"},
        .remove_labels = {"r"},
        .labels = std::vector<std::string>{"l1", "l2"},
        .project = "P",
        .cycle = "C",
        .due_date = "D",
        .estimate = 2.5,
        .duplicate_of = "ENG-2",
        .parent = "ENG-3",
        .links = {"u"},
        .delegate = "bot",
    };
    EXPECT_EQ(update_issue_words("id", every, "resolved"),
              (Words{"issue",    "update",       "id",  "--title",         "T",     "--state",
                     "S",        "--assignee",   "A",   "--priority",      "-3",    "--description",
                     "resolved", "--add-labels", "p,q", "--remove-labels", "r",     "--labels",
                     "l1,l2",    "--project",    "P",   "--cycle",         "C",     "--due-date",
                     "D",        "--estimate",   "2.5", "--duplicate-of",  "ENG-2", "--parent",
                     "ENG-3",    "--links",      "u",   "--delegate",      "bot"}));
}

TEST(LcIssueWords, DeleteAddsEachFlagOnlyWhenSet) {
    // --archive comes before --permanent when both are set, and an empty reference is still
    // passed.
    EXPECT_EQ(delete_issue_words("ENG-1", false, false), (Words{"issue", "delete", "ENG-1"}));
    EXPECT_EQ(delete_issue_words("ENG-1", true, false), (Words{"issue", "delete", "ENG-1", "--archive"}));
    EXPECT_EQ(delete_issue_words("ENG-1", false, true), (Words{"issue", "delete", "ENG-1", "--permanent"}));
    EXPECT_EQ(delete_issue_words("", true, true), (Words{"issue", "delete", "", "--archive", "--permanent"}));
}

// Each value prints as the shortest decimal that reads back to it, never in exponent form, so 1e21
// comes out with all its zeros and 1e-7 as a plain fraction. Negative zero keeps its sign, NaN
// loses it, and infinities print as inf.
TEST(LcIssueWords, EstimatesAreTheShortestPlainDecimalThatReadsBack) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* word;
    } table[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {123456789.125, "123456789.125"},
        {std::nan(""), "NaN"},
        {-std::nan(""), "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& row : table) EXPECT_EQ(estimate_word(row.value), row.word) << row.word;

    // The extremes still come out whole and read back.
    const double widest[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    // The largest doubles need over 300 digits and the smallest denormal many leading zeros. Even
    // so, the word must hold no exponent and from_chars must return the same value.
    for (double value : widest) {
        const std::string word = estimate_word(value);
        EXPECT_EQ(word.find_first_of("eE"), std::string::npos) << word;
        double back = 0;
        std::from_chars(word.data(), word.data() + word.size(), back);
        EXPECT_EQ(back, value) << word;
    }
}

// --- reading answers --------------------------------------------------------

TEST(LcIssueReading, AnElementOfTheRecordsOwnShapeIsReadStrictly) {
    // With all required keys present the object reads in the record's own shape: the nested state
    // object is ignored and a null state_name leaves that field empty.
    const Issue strict = issue_from_lc_value(
        parse(R"({"id":"i","identifier":"ENG-1","title":"T","priority":2,"url":"u","state":{"name":"Todo"},)"
              R"("team_key":"ENG","state_name":null})"));
    EXPECT_EQ(
        strict,
        (Issue{
            .id = "i", .identifier = "ENG-1", .title = "T", .priority = 2, .url = "u", .team_key = "ENG"}));

    // Positional form, as every record reads.
    EXPECT_EQ(
        issue_from_lc_value(parse(R"(["i","ENG-1","T",1,"u",null,null,null,"ENG",null,null,null,null])")),
        (Issue{
            .id = "i", .identifier = "ENG-1", .title = "T", .priority = 1, .url = "u", .team_key = "ENG"}));
}

// An issue in lc's own nested shape, and what every reading of it keeps.
constexpr std::string_view kLcAnswer =
    R"({"id":"i","identifier":"ENG-1","title":"T","priority":2,"url":"u",)"
    R"("state":{"name":"Todo","type":"unstarted"},"assignee":{"name":"Ann"},"team":{"key":"ENG"},)"
    R"("description":"d","createdAt":"c","updatedAt":"m","dueDate":"due",)"
    R"("state_name":"flat names are not the nested shape's"})";
// The flat state_name survives only a strict reading, so its presence shows which reading was
// used.
constexpr const char* kFlatStateName = "flat names are not the nested shape's";
const Issue kLcIssue{.id = "i",
                     .identifier = "ENG-1",
                     .title = "T",
                     .priority = 2,
                     .url = "u",
                     .state_name = "Todo",
                     .state_type = "unstarted",
                     .assignee_name = "Ann",
                     .team_key = "ENG",
                     .description = "d",
                     .created_at = "c",
                     .updated_at = "m",
                     .due_date = "due"};

TEST(LcIssueReading, AnElementThatFailsStrictReadingIsReadInLcsNestedShape) {
    // Dropping url makes strict reading fail, so the nested shape is used. That shape takes state,
    // assignee and team from their objects but never reads id.
    nlohmann::json without_url = parse(kLcAnswer);
    without_url.erase("url");
    Issue want = kLcIssue;
    want.id = "";  // the nested shape never fills it
    want.url = "";
    EXPECT_EQ(issue_from_lc_value(without_url), want);

    // Only strings count, and parents must be objects.
    EXPECT_EQ(
        issue_from_lc_value(parse(
            R"({"identifier":5,"title":null,"state":"Todo","assignee":{"name":7},"team":[{"key":"E"}]})")),
        Issue{});
    // Non-object answers, an empty object and one whose nodes is a string all give an empty Issue.
    for (const char* text : {"null", "[]", "42", "\"ENG-1\"", "true", "{}", R"({"nodes":"x"})"})
        EXPECT_EQ(issue_from_lc_value(parse(text)), Issue{}) << text;
}

// The priority's own rules are the shared reading's (records/answer_values);
// here, that each nested reading applies them.
TEST(LcIssueReading, NestedPriorityIsTheSharedReading) {
    // Each row runs through all three nested readers. A float or a string gives 0. For 4294967297,
    // subtracting 2^32 leaves 1, so the value wraps to 32 bits, and a value past the signed 64-bit
    // range gives 0.
    const struct {
        const char* priority;
        std::int32_t want;
    } table[] = {
        {"2", 2},
        {"-1", -1},
        {"2.0", 0},
        {"\"2\"", 0},
        {"4294967297", 1},           // 2^32 + 1
        {"9223372036854775808", 0},  // one past the 64-bit range
    };
    for (const auto& row : table) {
        // With no url, strict reading fails and every reader takes the nested path.
        const auto text = std::string(R"({"title":"no url, so nested","priority":)") + row.priority + "}";
        EXPECT_EQ(issue_from_lc_value(parse(text)).priority, row.want) << row.priority;
        EXPECT_EQ(issue_detail_from_lc_value(parse(text), "X").priority, row.want) << row.priority;
        EXPECT_EQ(updated_issue(parse(text), "X").priority, row.want) << row.priority;
    }
}

TEST(LcIssueReading, DetailFallsBackToTheReferenceForIdAndIdentifier) {
    // The reference fills id and identifier when the answer lacks them.
    EXPECT_EQ(issue_detail_from_lc_value(parse(R"({"title":"Only a title"})"), "ENG-9"),
              (IssueDetail{.id = "ENG-9", .identifier = "ENG-9", .title = "Only a title"}));

    // In the nested reading the answer's id "uuid" is dropped and the reference takes its place,
    // since that shape never fills id.
    EXPECT_EQ(
        issue_detail_from_lc_value(
            parse(
                R"({"id":"uuid","identifier":"ENG-9","title":"T","description":"","priority":3,"url":"u",)"
                R"("state":{"name":"Done","type":"completed"},"assignee":{"name":"Bo"},"team":{"key":"E"}})"),
            "ENG-9"),
        (IssueDetail{.id = "ENG-9",
                     .identifier = "ENG-9",
                     .title = "T",
                     .description = "",
                     .priority = 3,
                     .url = "u",
                     .state_name = "Done",
                     .state_type = "completed",
                     .assignee_name = "Bo",
                     .team_key = "E"}));

    // The record's own shape, comments included, reads strictly.
    EXPECT_EQ(
        issue_detail_from_lc_value(parse(R"({"id":"i","identifier":"E-1","title":"T","priority":0,"url":"u",)"
                                         R"("comments":[{"id":"c","body":"b","created_at":"t"}]})"),
                                   "E-1"),
        (IssueDetail{.id = "i",
                     .identifier = "E-1",
                     .title = "T",
                     .url = "u",
                     .comments = {Comment{.id = "c", .body = "b", .created_at = "t"}}}));

    // A null, an array or a plain string yields only the two fields taken from the reference.
    for (const char* text : {"null", "[1]", "\"E-1\""})
        EXPECT_EQ(issue_detail_from_lc_value(parse(text), "E-1"),
                  (IssueDetail{.id = "E-1", .identifier = "E-1"}))
            << text;
}

TEST(LcIssueReading, CommentsComeFromLcsKeysAndNeverFail) {
    // Comments use lc's spelling: createdAt, and the name inside the user object.
    EXPECT_EQ(
        comment_from_lc_value(parse(R"({"id":"c1","body":"hi","createdAt":"t","user":{"name":"Ann"}})")),
        (Comment{.id = "c1", .body = "hi", .user_name = "Ann", .created_at = "t"}));
    // The record's own keys created_at and user_name are not read, so only id and body survive.
    EXPECT_EQ(comment_from_lc_value(parse(R"({"id":"c1","body":"hi","created_at":"t","user_name":"Ann"})")),
              (Comment{.id = "c1", .body = "hi"}));
    EXPECT_EQ(comment_from_lc_value(parse("5")), Comment{});
    // A user that is not an object is skipped.
    EXPECT_EQ(comment_from_lc_value(parse(R"({"user":"Ann"})")), Comment{});
}

// The request's title, priority and team override those in the answer, and everything else comes
// from the nested reading of kLcAnswer.
TEST(LcIssueReading, CreateTakesTitlePriorityAndTeamFromTheRequest) {
    Issue want = kLcIssue;
    want.title = "Asked";
    want.priority = 4;
    want.team_key = "OTHER";
    EXPECT_EQ(created_issue(parse(kLcAnswer), {.team = "OTHER", .title = "Asked", .priority = 4}), want);

    const NewIssue unprioritised{.team = "", .title = "T"};
    // Unreadable answers, and one whose identifier is a number, still give the requested title and
    // team.
    for (const char* text : {"null", "{}", "[]", R"({"id":null,"identifier":3})"})
        EXPECT_EQ(created_issue(parse(text), unprioritised), (Issue{.title = "T", .team_key = ""})) << text;
}

TEST(LcIssueReading, UpdateFallsBackToTheReferenceOnlyForAMissingIdOrIdentifier) {
    // kLcAnswer reads in the nested shape here even though it would pass strictly, so the result
    // equals kLcIssue.
    EXPECT_EQ(updated_issue(parse(kLcAnswer), "ENG-3"), kLcIssue);
    EXPECT_EQ(updated_issue(parse("{}"), "ENG-3"), (Issue{.id = "ENG-3", .identifier = "ENG-3"}));
    EXPECT_EQ(updated_issue(parse("null"), "ENG-3"), (Issue{.id = "ENG-3", .identifier = "ENG-3"}));
    // The empty id string is kept because only a missing or null value falls back; the null
    // identifier takes the reference.
    EXPECT_EQ(updated_issue(parse(R"({"id":"","identifier":null})"), "ENG-3"),
              (Issue{.id = "", .identifier = "ENG-3"}));
}

// --- the operations, run against the fake lc -----------------------------

using testing::LcAnswer;
using Runs = std::vector<Words>;

// lc's error text is trimmed of its surrounding white space into LcFailed, together with exit code
// 1.
const LcAnswer kFails{.err = "  no such issue\n", .exit_code = 1};
const records::BackendError kFailed = records::LcFailed{"no such issue", 1};

class LcIssueOperations : public LcTest {
  protected:
    // A file beside the fake's script, gone with it.
    std::string write(const std::string& name, std::string_view text) const {
        // The file sits in the fake's bin directory, so it is removed along with it.
        const auto path = fake.bin().parent_path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(LcIssueOperations, ListReadsEveryNodeAndPassesTheProfileBeforeJson) {
    // The first node lacks a url and so reads nested, giving only its identifier; the second holds
    // every required key and reads strictly.
    fake.answer("issue", "list",
                {.out = R"({"nodes":[{"identifier":"A-1"},)" + std::string(kLcAnswer) + "]}"});
    for (const auto& profile : kProfiles) {
        const auto issues = LcBackend(profile.profile).list_issues({.team = "ENG"});
        // The second node carries every required key, so it reads strictly.
        Issue strict{.id = "i", .identifier = "ENG-1", .title = "T", .priority = 2, .url = "u"};
        // Strict reading keeps the flat state name and the description, but leaves team_key and
        // the dates empty, since lc's nested team and camel-case date keys are not read.
        strict.state_name = kFlatStateName;
        strict.description = "d";
        EXPECT_EQ(issues, (std::vector<Issue>{Issue{.identifier = "A-1"}, strict}));
    }
    Runs want;
    for (const auto& profile : kProfiles)
        want.push_back(with_tail({"issue", "list", "--team", "ENG", "--limit", "50"}, profile));
    EXPECT_EQ(fake.args(), want);
}

TEST_F(LcIssueOperations, ListFailsWithLcsErrorAndNoIssues) {
    fake.answer("issue", "list", kFails);
    EXPECT_EQ(backend.list_issues({}), std::unexpected(kFailed));
}

TEST_F(LcIssueOperations, GetRunsIssueGetThenCommentListAndKeepsOnlyTheSecondRunsComments) {
    // The comments inside the issue get answer are dropped, and only the comment list run supplies
    // them. Each is read with lc's keys, and the stray 5 becomes an empty Comment.
    fake.answer("issue", "get",
                {.out = R"({"id":"i","identifier":"E-1","title":"T","priority":1,"url":"u",)"
                        R"("comments":[{"id":"old","body":"strict","created_at":"t"}]})"});
    fake.answer("comment", "list",
                {.out = R"([{"id":"c1","body":"hi","createdAt":"t1","user":{"name":"Ann"}},5])"});
    EXPECT_EQ(
        backend.get_issue("E-1"),
        (IssueDetail{.id = "i",
                     .identifier = "E-1",
                     .title = "T",
                     .priority = 1,
                     .url = "u",
                     .comments = {Comment{.id = "c1", .body = "hi", .user_name = "Ann", .created_at = "t1"},
                                  Comment{}}}));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "get", "E-1", "--json"}, {"comment", "list", "E-1", "--json"}}));
}

TEST_F(LcIssueOperations, GetFailsWhenItsSecondRunFails) {
    // A failed comment list fails the whole call, though both runs happened.
    fake.answer("issue", "get", {.out = "{}"}).answer("comment", "list", kFails);
    EXPECT_EQ(backend.get_issue("E-1"), std::unexpected(kFailed));
    EXPECT_EQ(fake.args().size(), 2u);
}

TEST_F(LcIssueOperations, GetSkipsTheSecondRunAfterAFailedFirst) {
    // After issue get fails, the comment list is never run.
    fake.answer("issue", "get", kFails);
    EXPECT_EQ(backend.get_issue("E-1"), std::unexpected(kFailed));
    EXPECT_EQ(only_run(), (Words{"issue", "get", "E-1", "--json"}));
}

TEST_F(LcIssueOperations, CreateAndUpdateSendTheTextOfAnAtFileDescription) {
    fake.answer("issue", "create", {.out = R"({"identifier":"E-9"})"})
        .answer("issue", "update", {.out = "{}"});
    // An empty file leaves create without any --description, while update sends an empty
    // --description.
    const std::string notes = write("notes.md", "one line\n");
    const std::string empty = write("empty.md", "");
    EXPECT_TRUE(backend.create_issue({.team = "E", .title = "T", .description = "@" + notes}).has_value());
    EXPECT_TRUE(
        backend.create_issue({.team = "E", .title = "T", .description = " @" + empty + "\n"}).has_value());
    EXPECT_TRUE(backend.update_issue("E-1", {.description = "@" + notes}).has_value());
    EXPECT_TRUE(backend.update_issue("E-1", {.description = "@" + empty}).has_value());
    EXPECT_EQ(
        fake.args(),
        (Runs{{"issue", "create", "--team", "E", "--title", "T", "--description", "one line\n", "--json"},
              {"issue", "create", "--team", "E", "--title", "T", "--json"},
              {"issue", "update", "E-1", "--description", "one line\n", "--json"},
              {"issue", "update", "E-1", "--description", "", "--json"}}));
}

TEST_F(LcIssueOperations, AnAtFileThatCannotBeLoadedStopsBeforeLcRuns) {
    // Loading errors are returned before lc starts, which is why the log below stays empty.
    const records::BackendError empty_path = records::Unavailable{"@file path is empty"};
    EXPECT_EQ(backend.create_issue({.team = "E", .title = "T", .description = "@"}),
              std::unexpected(empty_path));
    EXPECT_EQ(backend.update_issue("E-1", {.description = " @ "}), std::unexpected(empty_path));
    // A path to a missing file gives an Io error rather than Unavailable.
    const auto missing = backend.update_issue("E-1", {.description = "@" + write("x", "") + ".missing"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is<records::Io>()) << missing.error().message();
    EXPECT_TRUE(fake.args().empty());
}

TEST_F(LcIssueOperations, DeleteNeedsOneJsonValueBackButKeepsNothingOfIt) {
    // Call 0 answers with JSON, call 1 with white space only.
    fake.answer("issue", "delete", {.out = R"({"success":true})"}, 0)
        .answer("issue", "delete", {.out = " \n"}, 1);
    EXPECT_TRUE(backend.delete_issue("E-1", true, false).has_value());
    const auto empty = backend.delete_issue("E-2", false, true);
    ASSERT_FALSE(empty.has_value());
    // Output holding no JSON value fails as JsonParse, even though a successful answer is
    // discarded.
    EXPECT_TRUE(empty.error().is<records::JsonParse>()) << empty.error().message();
    EXPECT_EQ(fake.args(), (Runs{{"issue", "delete", "E-1", "--archive", "--json"},
                                 {"issue", "delete", "E-2", "--permanent", "--json"}}));
}

TEST_F(LcIssueOperations, BatchRunsOneUpdatePerPairAndStopsAtTheFirstFailure) {
    // By call index, the second update fails while any later one would succeed.
    fake.answer("issue", "update", {.out = R"({"id":"a","title":"first"})"}, 0)
        .answer("issue", "update", kFails, 1)
        .answer("issue", "update", {.out = "{}"});
    const std::vector<IssueChange> pairs{
        {"E-1", {.title = "one"}}, {"E-2", {.title = "two"}}, {"E-3", {.title = "three"}}};
    // The first update's result is discarded once a later pair fails, and the third pair never
    // runs.
    EXPECT_EQ(backend.batch_update_issues(pairs), std::unexpected(kFailed));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "update", "E-1", "--title", "one", "--json"},
                                 {"issue", "update", "E-2", "--title", "two", "--json"}}));
}

TEST_F(LcIssueOperations, BatchGivesEveryIssueInOrderAndRunsNothingForNoPairs) {
    fake.answer("issue", "update", {.out = "{}"});
    // No pairs give no runs and an empty list.
    EXPECT_EQ(backend.batch_update_issues({}), std::vector<Issue>{});
    EXPECT_TRUE(fake.args().empty());
    // Each "{}" answer falls back to its own reference, and the results keep the pairs' order.
    EXPECT_EQ(backend.batch_update_issues({{"E-1", {}}, {"E-3", {}}}),
              (std::vector<Issue>{Issue{.id = "E-1", .identifier = "E-1"},
                                  Issue{.id = "E-3", .identifier = "E-3"}}));
}

TEST_F(LcIssueOperations, BatchSendsAnAtDescriptionAsItStands) {
    // Batch pairs come from standard input, which must not make the program
    // read and send a file of its choosing.
    fake.answer("issue", "update", {.out = "{}"});
    // The word sent is the @path text itself, not the file's content.
    const std::string secret = "@" + write("secret", "the key\n");
    EXPECT_TRUE(backend.batch_update_issues({{"E-1", {.description = secret}}}).has_value());
    EXPECT_EQ(only_run(), (Words{"issue", "update", "E-1", "--description", secret, "--json"}));
}

}  // namespace
}  // namespace vl::backend::lc
