#include "backend/graphql/answers.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using vl::backend::graphql::mutation_node;
using vl::backend::graphql::value_at;

TEST(ValueAt, FollowsMembersAndIndicesAndNeverThrows) {
    const json data = json::parse(R"({"a":{"b":[{"c":1},{"d/e":2,"f~g":3}]},"n":null})");
    struct Case {
        const char* pointer;
        json expected;
    };
    const Case cases[] = {
        {"", data},           {"/a/b/0/c", 1},       {"/a/b/1/d~1e", 2},
        {"/a/b/1/f~0g", 3},   {"/a/b/2", nullptr},   {"/a/b/01", nullptr},
        {"/a/b/-1", nullptr}, {"/a/b/x", nullptr},   {"/a/b/0/c/d", nullptr},
        {"/n/x", nullptr},    {"/missing", nullptr}, {"a", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(value_at(data, c.pointer), c.expected) << c.pointer;
}

TEST(MutationNode, GivesTheNodeOnlyWhenSomethingWasMade) {
    const json node = {{"id", "x"}};
    EXPECT_EQ(mutation_node({{"m", {{"success", true}, {"n", node}}}}, "m", "n"), node);
    // An answer without "success" that holds the node still made it.
    EXPECT_EQ(mutation_node({{"m", {{"n", node}}}}, "m", "n"), node);
    const json failures[] = {
        {{"m", {{"success", false}, {"n", node}}}},
        {{"m", {{"success", true}, {"n", nullptr}}}},
        {{"m", {{"success", true}}}},
        {{"m", nullptr}},
        json::object(),
        nullptr,
    };
    for (const json& data : failures) {
        const auto made = mutation_node(data, "m", "n");
        ASSERT_FALSE(made) << data.dump();
        const json answer = data.is_object() && data.contains("m") ? data["m"] : json(nullptr);
        EXPECT_EQ(made.error(), vl::records::GraphqlErrors{answer.dump()}) << data.dump();
    }
}

}  // namespace
