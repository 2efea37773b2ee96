/*
 * Checks the forgiving builders, which map any JSON value to a record without ever failing. A
 * value that is not an object gives the default record. Each field takes its value only when it is
 * a JSON string and otherwise falls back to "" or to absent. Team keys and cycle dates are looked
 * up under alternative names in a fixed order. Each test builds values with json::parse and
 * compares whole records or single fields.
 */
#include "records/forgiving_builders.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace vl::records;
using nlohmann::json;

json parse(std::string_view text) {
    return json::parse(text);
}

TEST(ForgivingBuilders, ValuesThatAreNoUsableObjectGiveDefaults) {
    // An array that holds an object and the empty object both fall back to defaults, just as
    // scalars do.
    for (const char* text : {"null", "[]", "[{\"id\":\"x\"}]", "42", "-1.5", "\"id\"", "true", "{}"}) {
        SCOPED_TRACE(text);
        const json value = parse(text);
        EXPECT_EQ(forgiving_team(value), Team{});
        // A default User has its last member true while the rest are empty. This matches the
        // active rule tested below, where anything but false leaves it true.
        EXPECT_EQ(forgiving_user(value), (User{"", "", std::nullopt, true}));
        EXPECT_EQ(forgiving_label(value), Label{});
        EXPECT_EQ(forgiving_project(value), Project{});
        EXPECT_EQ(forgiving_document(value), Document{});
        EXPECT_EQ(forgiving_attachment(value), Attachment{});
        EXPECT_EQ(forgiving_workflow_state(value), WorkflowState{});
        EXPECT_EQ(forgiving_cycle(value), Cycle{});
    }
}

TEST(ForgivingBuilders, TakesStringsAndIgnoresOtherKindsFieldByField) {
    EXPECT_EQ(forgiving_team(parse(R"({"id":"t1","key":"ENG","name":"Eng","extra":1})")),
              (Team{"t1", "ENG", "Eng"}));
    // id 7 and key null fall back to "", and "ID" is not read as id; each field stands or falls on
    // its own.
    EXPECT_EQ(forgiving_team(parse(R"({"id":7,"key":null,"name":"Eng","ID":"no"})")), (Team{"", "", "Eng"}));
    // Fields whose default is "" fall back to "", while optional ones such as url fall back to
    // absent. An empty content string is still taken.
    EXPECT_EQ(forgiving_document(parse(R"({"id":"d","title":["x"],"slug":"s","url":{},"content":""})")),
              (Document{"d", "", "s", std::nullopt, ""}));
    EXPECT_EQ(forgiving_project(parse(R"({"id":"p","name":"P","state":"started","url":5})")),
              (Project{"p", "P", "started", std::nullopt, std::nullopt}));
}

// Only the JSON boolean false turns active off; the string "false", 0 and null leave it true. The
// email 5 is not a string, so email is absent.
TEST(ForgivingBuilders, UserActiveOnlyFalseForTheBooleanFalse) {
    const struct {
        const char* text;
        User want;
    } table[] = {
        {R"({"id":"u","name":"N","email":"a@b","active":false})", {"u", "N", "a@b", false}},
        {R"({"id":"u","name":"N","active":"false"})", {"u", "N", std::nullopt, true}},
        {R"({"id":"u","name":"N","active":0})", {"u", "N", std::nullopt, true}},
        {R"({"id":"u","name":"N","active":null,"email":5})", {"u", "N", std::nullopt, true}},
        {R"({"id":"u","name":"N"})", {"u", "N", std::nullopt, true}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(forgiving_user(parse(row.text)), row.want);
    }
}

// The nested team.key wins whenever team is an object holding key, whatever key holds; null or 5
// give absent without trying teamKey. If team is null, missing, keyless or an array, teamKey is
// used if it is a string. team_key is never read here.
TEST(ForgivingBuilders, TeamKeyPrefersTheNestedPointerWheneverItResolves) {
    const struct {
        const char* members;
        OptText want;
    } table[] = {
        {R"("team":{"key":"ENG"},"teamKey":"OPS")", "ENG"},
        {R"("team":{"key":null},"teamKey":"OPS")", std::nullopt},  // resolved to null: teamKey unused
        {R"("team":{"key":5},"teamKey":"OPS")", std::nullopt},
        {R"("team":null,"teamKey":"OPS")", "OPS"},
        {R"("teamKey":"OPS")", "OPS"},
        {R"("team":{"name":"x"},"teamKey":"OPS")", "OPS"},
        {R"("team":["ENG"],"teamKey":"OPS")", "OPS"},
        {R"("team":"ENG","teamKey":7)", std::nullopt},
        {R"("team_key":"ENG")", std::nullopt},
        {R"("team":{"key":""})", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.members);
        // Adding id and name lets one value serve the label, project and workflow-state builders
        // alike.
        const json value = parse(std::string(R"({"id":"x","name":"n",)") + row.members + "}");
        EXPECT_EQ(forgiving_label(value).team_key, row.want);
        EXPECT_EQ(forgiving_project(value).team_key, row.want);
        EXPECT_EQ(forgiving_workflow_state(value).team_key, row.want);
        EXPECT_EQ(forgiving_label(value).name, "n");
    }
}

// A present type key decides even when its value is null or a number. stateType is read only when
// type is missing, and only a string is taken.
TEST(ForgivingBuilders, WorkflowStateTypeFallsBackOnlyWhenTypeIsAbsent) {
    const struct {
        const char* text;
        OptText want;
    } table[] = {
        {R"({"type":"started","stateType":"x"})", "started"},
        {R"({"type":null,"stateType":"completed"})", std::nullopt},
        {R"({"type":3,"stateType":"completed"})", std::nullopt},
        {R"({"stateType":"completed"})", "completed"},
        {R"({"stateType":false})", std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(forgiving_workflow_state(parse(row.text)).type, row.want);
    }
}

TEST(ForgivingBuilders, AttachmentReadsIssueIdInCamelCaseOnly) {
    EXPECT_EQ(forgiving_attachment(parse(R"({"id":"a","title":"T","url":"https://u","issueId":"i1"})")),
              (Attachment{"a", "T", "https://u", "i1"}));
    // issue_id is not read. The missing url becomes "" and the missing title becomes absent.
    EXPECT_EQ(forgiving_attachment(parse(R"({"id":"a","issue_id":"i1"})")),
              (Attachment{"a", std::nullopt, "", std::nullopt}));
}

// For each date, the first key present is used (camelCase first), even when it holds null or a
// number; ends_at "e" is ignored after endsAt null. team_key is not read, and team.key 1 resolves,
// so teamKey "K" is skipped and the cycle's team is "".
TEST(ForgivingBuilders, CycleDatesTakeTheFirstKeyThatIsThereWhateverItHolds) {
    const struct {
        const char* text;
        Cycle want;
    } table[] = {
        {R"({"id":"c","name":"C","team":{"key":"T"},"startsAt":"s","endsAt":null,"ends_at":"e"})",
         {"c", "C", "T", "s", std::nullopt}},
        {R"({"id":"c","name":"C","team_key":"T","starts_at":5,"ends_at":"e"})",
         {"c", "C", "", std::nullopt, "e"}},
        {R"({"teamKey":"K","starts_at":"s","endsAt":"e"})", {"", "", "K", "s", "e"}},
        {R"({"team":{"key":1},"teamKey":"K"})", {"", "", "", std::nullopt, std::nullopt}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(forgiving_cycle(parse(row.text)), row.want);
    }
}

}  // namespace
