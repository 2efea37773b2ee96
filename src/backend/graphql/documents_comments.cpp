// Documents (list and get) and adding a comment to an issue.
#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

using nlohmann::json;

// $filter may be an empty object, which list_documents sends when no title text is given.
constexpr std::string_view kListDocuments = R"(
            query ListDocuments($first: Int!, $filter: DocumentFilter) {
              documents(first: $first, filter: $filter) {
                nodes { id title slugId url }
              }
            }
        )";

// The two forms differ only in whether content is selected, and get_document picks one by its
// flag.
constexpr std::string_view kGetDocumentWithContent = R"(
            query GetDocument($id: String!) {
              document(id: $id) { id title slugId url content }
            }
            )";

constexpr std::string_view kGetDocument = R"(
            query GetDocument($id: String!) {
              document(id: $id) { id title slugId url }
            }
            )";

constexpr std::string_view kAddComment = R"(
            mutation AddComment($input: CommentCreateInput!) {
              commentCreate(input: $input) {
                success comment { id body createdAt user { name } }
              }
            }
        )";

}  // namespace

Result<std::vector<records::Document>> GraphqlBackend::list_documents(const DocumentListQuery& query) const {
    json filter = json::object();
    // This filters on the title containing the query text; page_size raises a limit of 0 to 1.
    if (query.query) filter["title"] = {{"contains", *query.query}};
    return request_nodes(*this, kListDocuments, {{"first", page_size(query.limit)}, {"filter", filter}},
                         "/documents/nodes", document_from_node);
}

Result<records::Document> GraphqlBackend::get_document(const std::string& id, bool content) const {
    return request_record(*this, content ? kGetDocumentWithContent : kGetDocument, {{"id", id}}, "/document",
                          id, [&](const json& node) {
                              records::Document read = document_from_node(node);
                              // Content comes only with the form that asks for it.
                              if (!content) read.content.reset();
                              return read;
                          });
}

Result<records::Comment> GraphqlBackend::add_comment(const std::string& issue,
                                                     const std::string& body) const {
    // The issue id and the body both go into one CommentCreateInput object under $input.
    const json input = {{"issueId", issue}, {"body", body}};
    // The answer may leave the body out; the comment still carries what was sent.
    return request_mutation(*this, kAddComment, {{"input", input}}, "commentCreate", "comment",
                            [&](const json& made) { return comment_from_node(made, body); });
}

}  // namespace vl::backend::graphql
