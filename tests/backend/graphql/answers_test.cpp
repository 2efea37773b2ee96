/*
 * Checks that mutation_node gives a pointer into the answer at data[m][n] only when m's success is
 * the boolean true and n is an object. Every other shape gives a GraphqlErrors that carries the
 * JSON dump of data[m].
 */
#include "backend/graphql/answers.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using vl::backend::graphql::mutation_node;

TEST(MutationNode, GivesTheNodeOnlyWhenTheAnswerConfirmsIt) {
    const json node = {{"id", "x"}};
    const json confirmed = {{"m", {{"success", true}, {"n", node}}}};
    const auto made = mutation_node(confirmed, "m", "n");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, &confirmed["m"]["n"]);
    const json unconfirmed[] = {
        {{"m", {{"success", false}, {"n", node}}}},
        {{"m", {{"n", node}}}},
        {{"m", {{"success", "true"}, {"n", node}}}},
        {{"m", {{"success", true}, {"n", nullptr}}}},
        {{"m", {{"success", true}, {"n", "x"}}}},
        {{"m", {{"success", true}}}},
        {{"m", nullptr}},
        {{"m", json::array()}},
        json::object(),
        nullptr,
    };
    for (const json& data : unconfirmed) {
        const auto made = mutation_node(data, "m", "n");
        ASSERT_FALSE(made) << data.dump();
        // The error text follows the same rule: data that is not an object, or that lacks m, dumps
        // as null.
        const json answer = data.is_object() && data.contains("m") ? data["m"] : json(nullptr);
        EXPECT_EQ(made.error(), vl::records::GraphqlErrors{answer.dump()}) << data.dump();
    }
}

}  // namespace
