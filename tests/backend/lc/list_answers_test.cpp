// lc's issue list read straight from its text against the generic reading
// (every element strictly in the record's own shape, else in the nested
// one): whenever the straight reading takes an output, it gives the very
// records the generic one gives, and it declines every output that the
// generic reading refuses or reads some other way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/lc/issues.h"
#include "backend/lc/lc_backend.h"
#include "records/answer_nodes.h"
#include "records/writer.h"

namespace vl::backend::lc {
namespace {

// An element in the nested shape: state, assignee and team are objects, the dates are camelCase,
// the due date is null and there is no url.
constexpr std::string_view kNested =
    R"({"id":"i1","identifier":"ENG-1","title":"Crash","priority":2,"description":"Steps",)"
    R"("createdAt":"c","updatedAt":"u","dueDate":null,)"
    R"("state":{"name":"Todo","type":"unstarted"},"assignee":{"name":"Ann"},"team":{"key":"ENG"}})";
// An element in the record's own flat shape: snake_case members such as state_name and team_key, a
// url, and a null description.
constexpr std::string_view kOwn =
    R"({"id":"i2","identifier":"ENG-2","title":"Own","priority":1,"url":"https://l/ENG-2",)"
    R"("state_name":"Done","state_type":"completed","assignee_name":"Bo","team_key":"ENG",)"
    R"("description":null,"created_at":"c2","updated_at":"u2","due_date":"2024-05-01"})";

// One text to read, named for SCOPED_TRACE, and whether the straight reading must take it.
struct Case {
    const char* name;
    std::string text;
    bool taken;  // whether the straight reading takes it
};

// The taken cases come first, then the declined ones. Declined texts include wrong member kinds, a
// fractional or over-32-bit priority, a repeated member, an out-of-range number, a lone surrogate,
// trailing text, and 200 levels of nesting inside a member that no record uses.
std::vector<Case> cases() {
    // The views are copied into strings so the cases below can join them with +.
    const std::string nested(kNested);
    const std::string own(kOwn);
    return {
        {"nested", "[" + nested + "," + nested + "]", true},
        {"own shape", "[" + own + "]", true},
        {"both shapes in one list", "[" + own + "," + nested + "," + own + "]", true},
        {"under nodes", R"({"nodes":[)" + nested + R"(],"pageInfo":{"hasNextPage":false}})", true},
        {"nodes null", R"({"nodes":null,"total":0})", true},
        {"empty list", "[]", true},
        // Every required member of the own shape there: that reading wins
        // and the nested members count for nothing.
        {"nested with a url",
         R"([{"id":"i","identifier":"E-1","title":"T","priority":0,"url":"u",)"
         R"("state":{"name":"Todo"},"createdAt":"c","state_name":"Own"}])",
         true},
        {"own shape short of a url",
         R"([{"id":"i","identifier":"E","title":"T","priority":0,"state_name":"S"}])", true},
        {"members missing", R"([{"title":"only"},{}])", true},
        {"nulls",
         R"([{"id":null,"identifier":null,"title":"T","priority":null,"url":"u","state":null,)"
         R"("assignee":{"name":null},"team_key":null}])",
         true},
        {"extra members",
         R"([{"id":"x","labels":[{"name":"bug"}],"estimate":2.5,"state":{"name":"S","pos":1}}])", true},
        {"escapes", R"([{"title":"q\"b\\s\/\n\t\u00e9\ud83d\ude00","url":"\u0075"}])", true},
        {"non-ASCII", R"([{"title":"Ünïcödé 日本語 🚀","assignee":{"name":"Zoë"}}])", true},

        {"null", "null", false},
        {"one object", nested, false},
        {"nodes of another kind", R"({"nodes":{"a":1}})", false},
        {"element an array", R"([["i","E-1","T",1,"u"]])", false},
        {"element a text", R"(["ENG-1"])", false},
        {"title a number", R"([{"title":5}])", false},
        {"priority with a fraction", R"([{"priority":2.0}])", false},
        {"priority beyond 32 bits", R"([{"priority":4294967297}])", false},
        {"state a text", R"([{"state":"Todo"}])", false},
        {"own member of another kind", R"([{"state_name":3}])", false},
        {"repeated member", R"([{"title":"first","title":"last"}])", false},
        {"number out of range", R"([{"id":"a","size":1e400}])", false},
        {"lone surrogate", R"([{"id":"a","note":"\udc00"}])", false},
        {"trailing text", "[] []", false},
        {"deep extra member", R"([{"id":"d","deep":)" + std::string(200, '[') + std::string(200, ']') + "}]",
         false},
    };
}

// The generic reading, as list_issues made it before reading straight.
std::optional<std::vector<records::Issue>> generic(std::string_view text) {
    // When lc_answer cannot make a value of the text, the generic reading refuses the whole
    // output.
    auto value = lc_answer(text);
    if (!value) return std::nullopt;
    std::vector<records::Issue> issues;
    // Each element that list_nodes gives is turned into a record on its own, in order, so the two
    // shapes can mix within one list.
    for (auto& node : list_nodes(std::move(*value))) issues.push_back(issue_from_lc_value(std::move(node)));
    return issues;
}

// The straight reading's acceptance must match `taken` exactly. Only the texts it takes are
// compared with the generic reading; the declined ones are checked for declining and nothing more.
TEST(LcListAnswers, StraightReadingGivesTheGenericRecordsOrDeclines) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto straight = records::read_lc_issue_list(c.text);
        // ASSERT returns from the whole test, so the first case whose acceptance differs stops the
        // remaining cases.
        ASSERT_EQ(straight.has_value(), c.taken);
        if (!straight) continue;
        const auto expected = generic(c.text);
        // A text the straight reading takes but the generic one refuses fails here, because taking
        // must never widen what is accepted.
        ASSERT_TRUE(expected.has_value());
        // The written compact JSON and the records themselves must both be equal, so a difference
        // is caught in the output form as well as in the fields.
        EXPECT_EQ(records::list_to_compact_json(*straight), records::list_to_compact_json(*expected));
        EXPECT_EQ(*straight, *expected);
    }
}

// Reading both shapes in one list keeps each element whole and in order. The own element gives
// url, state type and due date, and the nested one gives its description from the nested members.
TEST(LcListAnswers, BothShapesArriveWhole) {
    const auto issues =
        records::read_lc_issue_list("[" + std::string(kOwn) + "," + std::string(kNested) + "]");
    ASSERT_TRUE(issues.has_value());
    EXPECT_EQ(*issues, (std::vector<records::Issue>{{.id = "i2",
                                                     .identifier = "ENG-2",
                                                     .title = "Own",
                                                     .priority = 1,
                                                     .url = "https://l/ENG-2",
                                                     .state_name = "Done",
                                                     .state_type = "completed",
                                                     .assignee_name = "Bo",
                                                     .team_key = "ENG",
                                                     .created_at = "c2",
                                                     .updated_at = "u2",
                                                     .due_date = "2024-05-01"},
                                                    {.identifier = "ENG-1",
                                                     .title = "Crash",
                                                     .priority = 2,
                                                     .state_name = "Todo",
                                                     .state_type = "unstarted",
                                                     .assignee_name = "Ann",
                                                     .team_key = "ENG",
                                                     .description = "Steps",
                                                     .created_at = "c",
                                                     .updated_at = "u"}}));
}

}  // namespace
}  // namespace vl::backend::lc
