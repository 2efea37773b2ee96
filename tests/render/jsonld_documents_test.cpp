/*
 * Tests the JSON-LD document builders for each record kind. Each document checked here has exactly
 * two members: the full Linear context and a graph with one node per record. graph_of checks that
 * shape and turns each node into compact JSON with sorted keys, so nodes compare as plain strings.
 * Node ids take the form "linear:<kind>/<id>" with underscores and dots turned into hyphens, while
 * stored values keep their raw text. The issue tests also require issues_jsonld_text, which writes
 * its text directly, to equal the pretty-printed generic document byte for byte.
 */
#include "render/jsonld_documents.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/writer.h"
#include "render/contexts.h"

namespace {

using namespace vl::records;
using namespace vl::render;

// The nodes of a document's graph, each as compact JSON with sorted keys.
std::vector<std::string> graph_of(const nlohmann::json& document) {
    EXPECT_EQ(document.size(), 2u);
    EXPECT_EQ(document.at("@context"), linear_context());
    std::vector<std::string> nodes;
    // value_to_compact_json sorts keys, which is why the expected nodes list "@id" and "@type"
    // first and the remaining keys alphabetically.
    for (const auto& node : document.at("@graph")) nodes.push_back(value_to_compact_json(node));
    return nodes;
}

using Nodes = std::vector<std::string>;

TEST(JsonLdDocuments, EmptyListsGiveTheFullContextAndAnEmptyGraph) {
    // Every builder, including the one for issues, still yields the complete context and an empty
    // "@graph" array when its list is empty.
    const std::string empty =
        R"({"@context":)" + value_to_compact_json(linear_context()) + R"(,"@graph":[]})";
    EXPECT_EQ(value_to_compact_json(teams_jsonld({})), empty);
    EXPECT_EQ(value_to_compact_json(users_jsonld({})), empty);
    EXPECT_EQ(value_to_compact_json(issues_jsonld({}, linear_compactor())), empty);
    EXPECT_EQ(value_to_compact_json(attachments_jsonld({})), empty);
}

TEST(JsonLdDocuments, TeamsAreNamedByKeyWithHyphensOnlyInTheIdentifier) {
    // Team ids come from the key, not the id field: "EN_G.1" becomes "EN-G-1" in @id while the
    // "key" value keeps "EN_G.1". Non-ASCII names pass through unchanged.
    const std::vector<Team> teams = {{"t1", "ENG", "Engineering"}, {"t_2", "EN_G.1", "\u00c9quipe"}};
    EXPECT_EQ(graph_of(teams_jsonld(teams)),
              (Nodes{R"({"@id":"linear:team/ENG","@type":"team","key":"ENG","name":"Engineering"})",
                     R"({"@id":"linear:team/EN-G-1","@type":"team","key":"EN_G.1","name":"Équipe"})"}));
}

TEST(JsonLdDocuments, EveryOtherKindHasItsNodeFormWithNullsForAbsentFields) {
    // Absent optional fields are written as null rather than left out. Each @id uses the record's
    // id with "_" and "." turned into "-", so "u_1.2" gives "u-1-2".
    EXPECT_EQ(
        graph_of(users_jsonld(
            std::vector<User>{{"u_1.2", "Ann", std::nullopt, false}, {"u2", "Bo", "bo@x.io", true}})),
        (Nodes{R"({"@id":"linear:user/u-1-2","@type":"user","active":false,"email":null,"name":"Ann"})",
               R"({"@id":"linear:user/u2","@type":"user","active":true,"email":"bo@x.io","name":"Bo"})"}));
    EXPECT_EQ(
        graph_of(cycles_jsonld(std::vector<Cycle>{{"c.1", "Cycle 1", "ENG", "2024-01-01", std::nullopt}})),
        (Nodes{R"({"@id":"linear:cycle/c-1","@type":"cycle","endsAt":null,"name":"Cycle 1",)"
               R"("startsAt":"2024-01-01","team":"ENG"})"}));
    EXPECT_EQ(
        graph_of(labels_jsonld(
            std::vector<Label>{{"l1", "Bug", std::nullopt, std::nullopt}, {"l2", "UI", "#fff", "ENG"}})),
        (Nodes{R"({"@id":"linear:label/l1","@type":"label","color":null,"name":"Bug","team":null})",
               R"({"@id":"linear:label/l2","@type":"label","color":"#fff","name":"UI","team":"ENG"})"}));
    EXPECT_EQ(
        graph_of(documents_jsonld(std::vector<Document>{{"d1", "T", "s", std::nullopt, std::nullopt}})),
        (Nodes{R"({"@id":"linear:document/d1","@type":"document","content":null,"slug":"s","title":"T",)"
               R"("url":null})"}));
    EXPECT_EQ(
        graph_of(statuses_jsonld(std::vector<WorkflowState>{{"s_1", "In Progress", std::nullopt, "ENG"}})),
        (Nodes{
            R"({"@id":"linear:workflowState/s-1","@type":"workflowState","name":"In Progress","team":"ENG",)"
            R"("type":null})"}));
    EXPECT_EQ(
        graph_of(projects_jsonld(std::vector<Project>{{"p1", "P", std::nullopt, "https://p", std::nullopt}})),
        (Nodes{R"({"@id":"linear:project/p1","@type":"project","name":"P","state":null,"team":null,)"
               R"("url":"https://p"})"}));
    // The attachment's issue value "i_1" stays raw; only the @id is rewritten.
    EXPECT_EQ(
        graph_of(attachments_jsonld(std::vector<Attachment>{{"a1", std::nullopt, "https://a", std::nullopt},
                                                            {"a2", "T", "u", "i_1"}})),
        (Nodes{
            R"({"@id":"linear:attachment/a1","@type":"attachment","issue":null,"title":null,)"
            R"("url":"https://a"})",
            R"({"@id":"linear:attachment/a2","@type":"attachment","issue":"i_1","title":"T","url":"u"})"}));
}

TEST(JsonLdDocuments, IssueReferencesUseRawNamesAndFallbacks) {
    Issue bare;
    // The issue @id comes from the identifier, so the id "ignored" appears nowhere. Assignee and
    // state references keep raw names with spaces, underscores and dots. Missing ones fall back to
    // unassigned, unknown state and unknown team, and priority defaults to 0.
    bare.id = "ignored";
    bare.identifier = "BRELTAN-737";
    bare.title = "T";
    bare.url = "u";
    Issue full = bare;
    full.identifier = "A_B.7";
    full.priority = -3;
    full.state_name = "In_Progress.now";
    full.assignee_name = "Ann B.";
    full.team_key = "ENG";
    full.description = "";
    full.created_at = "2024-01-01T00:00:00Z";
    full.updated_at = "2024-01-02T00:00:00Z";
    full.due_date = "2024-02-01";
    full.state_type = "started";  // not part of the node
    EXPECT_EQ(
        graph_of(issues_jsonld(std::vector{bare, full}, linear_compactor())),
        (Nodes{R"({"@id":"linear:issue/BRELTAN-737","@type":"issue","assignee":"linear:user/unassigned",)"
               R"("createdAt":null,"description":null,"dueDate":null,"identifier":"BRELTAN-737",)"
               R"("priority":0,"state":"linear:state/unknown","team":"linear:team/unknown","title":"T",)"
               R"("updatedAt":null,"url":"u"})",
               R"({"@id":"linear:issue/A-B-7","@type":"issue","assignee":"linear:user/Ann B.",)"
               R"("createdAt":"2024-01-01T00:00:00Z","description":"","dueDate":"2024-02-01",)"
               R"("identifier":"A_B.7","priority":-3,"state":"linear:state/In_Progress.now",)"
               R"("team":"linear:team/ENG","title":"T","updatedAt":"2024-01-02T00:00:00Z","url":"u"})"}));
}

// The text written straight from the issues is the generic document's text,
// byte for byte: keys in byte order, escapes, nulls and fallbacks alike.
TEST(JsonLdDocuments, IssueTextIsTheGenericDocumentPrinted) {
    // The three issues cover quotes, backslashes, a tab, a control byte and multi-byte text; then
    // a default issue; then a byte that is not UTF-8, an empty title and the largest int priority.
    const std::vector<Issue> issues{
        {.id = "i1",
         .identifier = "ENG_1.2",
         .title = "Quote \" back \\ tab \t bell \x07 Ünïcödé 日本 🚀",
         .priority = -3,
         .url = "https://l/ENG-1",
         .state_name = "In Progress",
         .state_type = "started",
         .assignee_name = "Zoë",
         .team_key = "ENG",
         .description = "line\nbreak",
         .created_at = "c",
         .updated_at = "u",
         .due_date = "2024-01-02"},
        {},
        {.identifier = "bad \xff byte", .title = "", .priority = 2147483647},
    };
    const jsonld::JsonLdCompactor compactor = linear_compactor();
    // Each prefix of the list, from none to all three, is compared, so the empty document and the
    // separators between nodes are checked too.
    for (std::size_t count = 0; count <= issues.size(); ++count) {
        SCOPED_TRACE(count);
        const std::span<const Issue> some(issues.data(), count);
        EXPECT_EQ(issues_jsonld_text(some, compactor), value_to_pretty_json(issues_jsonld(some, compactor)));
    }
}

TEST(JsonLdDocuments, CommentNodesCreditUnknownUsers) {
    const jsonld::JsonLdCompactor compactor = linear_compactor();
    // A comment with no user is credited to "linear:user/unknown", while a given user name keeps
    // its underscore and dot in the reference.
    EXPECT_EQ(value_to_compact_json(comment_node({"c_1.x", "hi", std::nullopt, "2024"}, compactor)),
              R"({"@id":"linear:comment/c-1-x","@type":"comment","body":"hi","createdAt":"2024",)"
              R"("user":"linear:user/unknown"})");
    // An empty body and an empty createdAt stay empty strings, not null.
    EXPECT_EQ(value_to_compact_json(comment_node({"c2", "", "ann_b.c", ""}, compactor)),
              R"({"@id":"linear:comment/c2","@type":"comment","body":"","createdAt":"",)"
              R"("user":"linear:user/ann_b.c"})");
}

}  // namespace
