// The issue list read straight from an answer's text against the generic
// reading of the same answer: whenever the straight reading takes an
// answer, it gives the very records the generic one gives, and it declines
// every answer that the generic reading refuses or reads some other way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/graphql/request.h"
#include "records/answer_nodes.h"
#include "records/writer.h"

namespace vl::backend::graphql {
namespace {

// The JSON Pointer to the issues array, taken inside data, shared by both readings.
constexpr std::string_view kPointer = "/issues/nodes";

// An answer holding `nodes` as its issues' array.
std::string answer(std::string_view nodes) {
    // Adds a pageInfo member beside nodes, so every built answer has a sibling to pass over.
    return R"({"data":{"issues":{"nodes":)" + std::string(nodes) +
           R"(,"pageInfo":{"hasNextPage":false,"endCursor":null}}}})";
}

// A node holding each member of the issue selection, used twice in the usual case and cut short in
// another.
constexpr std::string_view kFull =
    R"({"id":"i1","identifier":"ENG-1","title":"Crash","priority":2,"url":"https://l/ENG-1",)"
    R"("description":"Steps","createdAt":"c","updatedAt":"u","dueDate":null,)"
    R"("state":{"name":"Todo","type":"unstarted"},"assignee":{"name":"Ann"},"team":{"key":"ENG"}})";

// taken false means the straight reading must return nothing, whatever the generic reading makes
// of the text.
struct Case {
    const char* name;
    std::string text;
    bool taken;  // whether the straight reading takes it
};

std::vector<Case> cases() {
    const std::string full(kFull);
    // Rows above the blank line are taken, except a required text or the priority set to null.
    // Below it every row is declined except the escaped key and the 127-level case: non-empty or
    // odd errors, wrong member kinds, a fractional or over-32-bit priority, repeated members, bad
    // encoding, a leading mark, trailing text, a cut answer and deeper nesting.
    return {
        {"usual", answer("[" + full + "," + full + "]"), true},
        {"no nodes", answer("[]"), true},
        {"members missing", answer(R"([{"title":"only"},{}])"), true},
        {"nulls",
         answer(R"([{"id":"n","state":null,"assignee":null,"team":{"key":null},"description":null}])"), true},
        {"required text null", answer(R"([{"id":null,"title":"T"}])"), false},
        {"priority null", answer(R"([{"id":"p","priority":null}])"), false},
        {"inner objects empty", answer(R"([{"state":{},"assignee":{},"team":{}}])"), true},
        {"extra members everywhere",
         R"({"extensions":{"cost":[1,2.5,{"x":null}]},"data":{"other":true,"issues":{"total":3,)"
         R"("nodes":[{"id":"i","labels":{"nodes":[{"name":"bug"}]},"state":{"name":"S","color":"#fff"}}]}}})",
         true},
        {"escapes", answer(R"([{"title":"q\"b\\s\/\b\f\n\r\t\u00e9\ud83d\ude00\u0000"}])"), true},
        {"non-ASCII", answer(R"([{"title":"Ünïcödé 日本語 🚀","assignee":{"name":"Zoë"}}])"), true},
        {"white space", " \r\n\t" + answer("[ " + full + " ]") + " \n", true},
        {"priorities", answer(R"([{"priority":-1},{"priority":2147483647},{"priority":-2147483648}])"), true},
        {"data null", R"({"data":null})", true},
        {"issues null", R"({"data":{"issues":null}})", true},
        {"issues missing", R"({"data":{}})", true},
        {"nodes null", R"({"data":{"issues":{"nodes":null}}})", true},
        {"errors empty", R"({"errors":[],"data":{"issues":{"nodes":[{"id":"e"}]}}})", true},
        {"errors null", R"({"errors":null,"data":{"issues":{"nodes":[{"id":"e"}]}}})", true},

        {"errors with data", R"({"errors":[{"message":"boom"}],"data":{"issues":{"nodes":[]}}})", false},
        {"errors as texts", R"({"data":{"issues":{"nodes":[]}},"errors":["boom"]})", false},
        {"errors of another kind", R"({"errors":{"message":"x"},"data":{"issues":{"nodes":[{"id":"k"}]}}})",
         false},
        {"data missing", R"({"issues":{"nodes":[]}})", false},
        {"data of another kind", R"({"data":[1]})", false},
        {"answer not an object", R"([{"data":{}}])", false},
        {"title a number", answer(R"([{"title":5}])"), false},
        {"priority a text", answer(R"([{"priority":"3"}])"), false},
        {"priority with a fraction", answer(R"([{"priority":2.0}])"), false},
        {"priority beyond 32 bits", answer(R"([{"priority":4294967297}])"), false},
        {"priority beyond 64 bits", answer(R"([{"priority":18446744073709551616}])"), false},
        {"state a text", answer(R"([{"state":"Todo"}])"), false},
        {"state an array", answer(R"([{"state":["Todo","unstarted"]}])"), false},
        {"node an array", answer(R"([["i1","ENG-1","T",1,"u"]])"), false},
        {"node a text", answer(R"(["ENG-1"])"), false},
        {"nodes an object", answer(R"({"0":{"id":"x"}})"), false},
        {"repeated member", answer(R"([{"title":"first","title":"last"}])"), false},
        {"repeated data", R"({"data":{"issues":{"nodes":[{"id":"a"}]}},"data":{"issues":{"nodes":[]}}})",
         false},
        {"escaped key", answer(R"([{"\u0074itle":"escaped key"}])"), true},
        {"number out of range", answer(R"([{"id":"a","size":1e400}])"), false},
        {"lone surrogate", answer(R"([{"id":"a","note":"\ud800"}])"), false},
        {"ill-formed UTF-8", answer("[{\"id\":\"a\",\"note\":\"\xC3\x28\"}]"), false},
        {"ill-formed UTF-8 in a title", answer("[{\"title\":\"\xFF\"}]"), false},
        {"byte-order mark", "\xEF\xBB\xBF" + answer("[]"), false},
        {"trailing text", answer("[]") + "x", false},
        {"cut short", answer("[" + full + "]").substr(0, 60), false},
        {"deep extra member",
         answer(R"([{"id":"d","deep":)" + std::string(200, '[') + std::string(200, ']') + "}]"), false},
        // The node is the fifth level of the answer: 122 more make 127 in all.
        {"127 levels in all",
         answer(R"([{"id":"d","deep":)" + std::string(122, '[') + std::string(122, ']') + "}]"), true},
        {"128 levels in all",
         answer(R"([{"id":"d","deep":)" + std::string(123, '[') + std::string(123, ']') + "}]"), false},
    };
}

TEST(ListAnswers, StraightReadingGivesTheGenericRecordsOrDeclines) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Gives a value only when it takes the answer; the generic path first pulls data out with
        // answer_data.
        const auto straight = records::read_issue_nodes_answer(c.text, kPointer);
        const auto data = answer_data(c.text);
        // A row fails here if the straight reading takes or declines an answer other than as
        // listed.
        ASSERT_EQ(straight.has_value(), c.taken);
        if (!straight) continue;
        // Any answer the straight reading takes must also yield data for the generic one.
        ASSERT_TRUE(data.has_value());
        const auto generic = map_nodes<records::Issue>(*data, kPointer, issue_from_node);
        // Both the compact JSON of the two lists and the records themselves must match.
        EXPECT_EQ(records::list_to_compact_json(*straight), records::list_to_compact_json(generic));
        EXPECT_EQ(*straight, generic);
    }
}

TEST(ListAnswers, OtherPointersReachTheirNodes) {
    const std::string text = R"({"data":{"team":{"issues":{"nodes":[{"id":"t1"}]}}}})";
    // A deeper pointer reaches its nodes the same way, and a node holding only an id reads as a
    // record with each other field at its default.
    const auto issues = records::read_issue_nodes_answer(text, "/team/issues/nodes");
    ASSERT_TRUE(issues.has_value());
    EXPECT_EQ(*issues, (std::vector<records::Issue>{{.id = "t1"}}));
    // An escaped step is left to the generic reading.
    EXPECT_EQ(records::read_issue_nodes_answer(R"({"data":{"a/b":{"nodes":[]}}})", "/a~1b/nodes"),
              std::nullopt);
}

}  // namespace
}  // namespace vl::backend::graphql
