/*
 * Checks the document and comment operations of the GraphQL backend against the scripted HTTP fake
 * that GraphqlOperationTest provides. Each test queues answers on http in the order its backend
 * calls will consume them, makes the calls, then reads back what went out through query, variables
 * and expect_texts_sent, and compares the records or errors that came back. The cases cover the
 * stored query texts, how limits and title filters become variables, when document content is
 * asked for, and how empty, null or unsuccessful answers map to NotFound or GraphqlErrors.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/graphql/operation_test_support.h"

namespace {

using namespace vl::testing;
using nlohmann::json;
namespace records = vl::records;

// The slug field is never read into a record: every expected document carries slugId only.
const json kDocumentNode = {{"id", "d1"},
                            {"title", "Roadmap"},
                            {"slugId", "roadmap-1a"},
                            {"slug", "ignored"},
                            {"url", "https://l/d1"}};

class DocumentsComments : public GraphqlOperationTest {};

// The four answers are consumed one per call in this order. The two get_document texts differ only
// by the content field. Each expected text is its indented lines plus the two numbers that
// expect_texts_sent checks, so any whitespace change in a stored query fails here.
TEST_F(DocumentsComments, EveryTextIsSentAsStored) {
    http->answer_data({{"documents", {{"nodes", json::array()}}}});
    http->answer_data({{"document", kDocumentNode}});
    http->answer_data({{"document", kDocumentNode}});
    http->answer_data({{"commentCreate", {{"success", true}, {"comment", {{"id", "c1"}}}}}});
    ASSERT_TRUE(backend.list_documents({}));
    ASSERT_TRUE(backend.get_document("d1", true));
    ASSERT_TRUE(backend.get_document("d1", false));
    ASSERT_TRUE(backend.add_comment("BRELTAN-737", "hi"));
    expect_texts_sent({
        {{{12, "query ListDocuments($first: Int!, $filter: DocumentFilter) {"},
          {14, "documents(first: $first, filter: $filter) {"},
          {16, "nodes { id title slugId url }"},
          {14, "}"},
          {12, "}"}},
         8,
         216},
        {{{12, "query GetDocument($id: String!) {"},
          {14, "document(id: $id) { id title slugId url content }"},
          {12, "}"}},
         12,
         137},
        {{{12, "query GetDocument($id: String!) {"},
          {14, "document(id: $id) { id title slugId url }"},
          {12, "}"}},
         12,
         129},
        {{{12, "mutation AddComment($input: CommentCreateInput!) {"},
          {14, "commentCreate(input: $input) {"},
          {16, "success comment { id body createdAt user { name } }"},
          {14, "}"},
          {12, "}"}},
         8,
         215},
    });
}

TEST_F(DocumentsComments, DocumentListFiltersTheTitle) {
    http->answer_data({{"documents", nullptr}});
    http->answer_data({{"documents", {{"nodes", {kDocumentNode}}}}});
    // A null documents field yields an empty list rather than an error, and a limit of 0 goes out
    // as first 1.
    EXPECT_EQ(backend.list_documents({.limit = 0}), std::vector<records::Document>{});
    EXPECT_EQ(
        backend.list_documents({.query = "roadmap", .limit = 20}),
        (std::vector<records::Document>{{"d1", "Roadmap", "roadmap-1a", "https://l/d1", std::nullopt}}));
    EXPECT_EQ(variables(0), (json{{"filter", json::object()}, {"first", 1}}));
    EXPECT_EQ(variables(1), (json{{"filter", {{"title", {{"contains", "roadmap"}}}}}, {"first", 20}}));
}

TEST_F(DocumentsComments, DocumentGetReadsContentOnlyWhenAskedFor) {
    json with_content = kDocumentNode;
    with_content["content"] = "# Plan";
    http->answer_data({{"document", with_content}});
    http->answer_data({{"document", with_content}});
    // The id is sent exactly as passed, here a slugId rather than the node id.
    EXPECT_EQ(backend.get_document("roadmap-1a", true),
              (records::Document{"d1", "Roadmap", "roadmap-1a", "https://l/d1", "# Plan"}));
    EXPECT_EQ(variables(0), (json{{"id", "roadmap-1a"}}));
    // Content present in the answer is dropped when it was not asked for, and the query text omits
    // the field.
    EXPECT_EQ(backend.get_document("d1", false),
              (records::Document{"d1", "Roadmap", "roadmap-1a", "https://l/d1", std::nullopt}));
    EXPECT_EQ(query(1).find("content"), std::string::npos);
}

TEST_F(DocumentsComments, DocumentGetFailsWithTheIdAsPassed) {
    // A null document, a missing one, null data and an array all end as NotFound carrying the
    // untrimmed id.
    for (const json& data : {json{{"document", nullptr}}, json::object(), json(nullptr), json::array()}) {
        http->answer_data(data);
        EXPECT_EQ(backend.get_document(" d1", false), std::unexpected(records::NotFound{" d1"}))
            << data.dump();
    }
}

TEST_F(DocumentsComments, CommentSendsIssueAndBodyUnchanged) {
    http->answer_data({{"commentCreate",
                        {{"success", true},
                         {"comment",
                          {{"id", "c1"},
                           {"body", "hello  world"},
                           {"createdAt", "2026-01-01T00:00:00Z"},
                           {"user", {{"name", "Ann"}}}}}}}});
    // The empty body is sent unchanged, while the returned comment takes its body, doubled space
    // included, from the answer.
    EXPECT_EQ(backend.add_comment("BRELTAN-737", ""),
              (records::Comment{"c1", "hello  world", "Ann", "2026-01-01T00:00:00Z"}));
    EXPECT_EQ(variables(0), (json{{"input", {{"body", ""}, {"issueId", "BRELTAN-737"}}}}));
}

TEST_F(DocumentsComments, CommentWithoutBodyInTheAnswerCarriesTheSentBody) {
    http->answer_data(
        {{"commentCreate", {{"success", true}, {"comment", {{"id", "c1"}, {"body", nullptr}}}}}});
    // A null body in the answer falls back to the text sent; with no user there is no name, and a
    // missing createdAt becomes an empty string.
    EXPECT_EQ(backend.add_comment("BRELTAN-737", "sent"), (records::Comment{"c1", "sent", std::nullopt, ""}));
}

TEST_F(DocumentsComments, CommentThatMadeNothingIsAnError) {
    http->answer_data({{"commentCreate", {{"success", false}, {"comment", {{"id", "c1"}}}}}});
    http->answer_data({{"commentCreate", nullptr}});
    // With success false the error holds the whole commentCreate object, dumped with its keys
    // sorted; a null commentCreate reports just null.
    EXPECT_EQ(backend.add_comment("X-1", "b"),
              std::unexpected(records::GraphqlErrors{R"({"comment":{"id":"c1"},"success":false})"}));
    EXPECT_EQ(backend.add_comment("X-1", "b"), std::unexpected(records::GraphqlErrors{"null"}));
}

}  // namespace
