/*
 * Tests JSON-LD node ids and compacted documents. An id joins prefix, kind and name as
 * prefix:kind/name, and only the name is escaped. A compacted document pairs a copy of the
 * context, under @context, with the given nodes under @graph, in the order they were given.
 */
#include "jsonld/compactor.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(JsonLdNodeId, ReplacesOnlyUnderscoresAndFullStopsOfTheName) {
    struct Case {
        std::string_view prefix, kind, name, id;
    };
    // In the name alone, each underscore and each full stop becomes a hyphen, so EN_G.X gives
    // EN-G-X. The last row shows that an empty prefix and an empty kind still keep their colon and
    // slash.
    const Case cases[] = {
        {"linear", "team", "ENG", "linear:team/ENG"},
        {"linear", "team", "EN_G.X", "linear:team/EN-G-X"},
        {"linear", "comment", "c_1.2_", "linear:comment/c-1-2-"},
        // Prefix and kind are the caller's and stay as they are.
        {"my_pre.fix", "work_flow.State", "a", "my_pre.fix:work_flow.State/a"},
        // Nothing else is escaped: spaces, slashes, colons and multi-byte text stay.
        {"linear", "issue", "a b/c:d-é_ü", "linear:issue/a b/c:d-é-ü"},
        {"linear", "user", "", "linear:user/"},
        {"", "", "._", ":/--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonld::jsonld_node_id(c.prefix, c.kind, c.name), c.id) << c.name;
    }
}

TEST(JsonLdCompactor, DocumentHoldsACopyOfTheContextAndTheNodesInOrder) {
    jsonld::JsonLdCompactor compactor{json{{"@vocab", "https://example.org/"}, {"b", "x"}}, "ex"};
    const json doc =
        compactor.compact({json{{"@id", "ex:n/2"}}, json{{"@id", "ex:n/1"}}, json{{"@id", "ex:n/3"}}});
    EXPECT_EQ(doc.dump(), R"({"@context":{"@vocab":"https://example.org/","b":"x"},)"
                          R"("@graph":[{"@id":"ex:n/2"},{"@id":"ex:n/1"},{"@id":"ex:n/3"}]})");
    // The document owns its context: later changes to the compactor do not reach it.
    compactor.context["c"] = "y";
    EXPECT_FALSE(doc.at("@context").contains("c"));
    // Only @context and @graph: the document carries no other member.
    EXPECT_EQ(doc.size(), 2u);
}

TEST(JsonLdCompactor, NoNodesGiveAnEmptyGraphNotNull) {
    const jsonld::JsonLdCompactor compactor{json{{"@vocab", "v"}}, "linear"};
    const json doc = compactor.compact({});
    // An empty node list must still come out as [] rather than null, and the exact pretty-printed
    // text below pins this too.
    ASSERT_TRUE(doc.at("@graph").is_array());
    EXPECT_EQ(doc.dump(2), "{\n  \"@context\": {\n    \"@vocab\": \"v\"\n  },\n  \"@graph\": []\n}");
}

TEST(JsonLdCompactor, NodeIdUsesTheCompactorsPrefix) {
    const jsonld::JsonLdCompactor compactor{json::object(), "linear"};
    EXPECT_EQ(compactor.node_id("issue", "BRELTAN_7.3"), "linear:issue/BRELTAN-7-3");
}

}  // namespace
