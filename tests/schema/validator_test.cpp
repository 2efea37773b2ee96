// The schema check itself: it must reject what Linear's schema rejects, or
// the checks of the operations prove nothing.
#include <gtest/gtest.h>

#include "schema/schema_harness.h"

namespace vl::testing {
namespace {

using SchemaCheck = SchemaTest;

TEST_F(SchemaCheck, AcceptsAValidRequest) {
    EXPECT_TRUE(schema_accepts(std::vector<std::string>{
        R"({"query":"query ViewerId { viewer { id } }","variables":{}})",
        R"({"query":"query T($id: String!) { team(id: $id) { id key } }","variables":{"id":"x"}})"}));
}

TEST_F(SchemaCheck, RejectsEachKindOfFault) {
    const char* bad[] = {
        R"({"query":"query { viewer { nope } }","variables":{}})",                       // unknown field
        R"({"query":"query { viewer { id }","variables":{}})",                           // syntax
        R"({"query":"query T($id: String!) { team(id: $id) { id } }","variables":{}})",  // missing variable
        R"({"query":"query T($id: String!) { team(id: $id) { id } }","variables":{"id":5}})",  // wrong kind
        R"({"query":"query T($f: TeamFilter) { teams(filter: $f) { nodes { id } } }","variables":{"f":{"nope":{}}}})",
        R"({"query":"query T($id: Int) { team(id: $id) { id } }","variables":{}})",  // variable type
        R"({"query":"query { viewer { id } }","variables":null})",
        "not json",
    };
    // One run for all of them: each must be named in the report.
    const std::vector<std::string> bodies(std::begin(bad), std::end(bad));
    const auto result = schema_accepts(bodies);
    ASSERT_FALSE(result);
    const std::string report = result.message();
    for (std::size_t n = 1; n <= bodies.size(); ++n) {
        EXPECT_NE(report.find("request " + std::to_string(n) + ":"), std::string::npos) << n << "\n"
                                                                                        << report;
    }
    EXPECT_NE(report.find("0 of 8 requests accepted"), std::string::npos) << report;
}

}  // namespace
}  // namespace vl::testing
