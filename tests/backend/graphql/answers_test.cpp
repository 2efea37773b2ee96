#include "backend/graphql/answers.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using vl::backend::graphql::mutation_node;
using vl::backend::graphql::record_at;

TEST(RecordAt, FindsNoRecordWhereNullOrNothingStands) {
    const json data = json::parse(R"({"a":{"id":"x"},"n":null,"e":{}})");
    ASSERT_NE(record_at(data, "/a"), nullptr);
    EXPECT_EQ(*record_at(data, "/a"), json({{"id", "x"}}));
    EXPECT_NE(record_at(data, "/e"), nullptr);
    EXPECT_EQ(record_at(data, "/n"), nullptr);
    EXPECT_EQ(record_at(data, "/missing"), nullptr);
    EXPECT_EQ(record_at(json(nullptr), "/a"), nullptr);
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
