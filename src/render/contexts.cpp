/*
 * Builds the JSON-LD context objects fresh on each call: each term maps either straight to a
 * vocabulary IRI or to an object giving its IRI and value type. linear_context serves the eight
 * kinds listed here and comment_context serves comments; context_for_kind picks between them by
 * name.
 */
#include "render/contexts.h"

#include <algorithm>
#include <array>
#include <string>

namespace vl::render {
namespace {

using nlohmann::json;

constexpr std::string_view kDublinCore = "http://purl.org/dc/terms/";
constexpr std::string_view kSchema = "http://schema.org/";
constexpr std::string_view kSiocContent = "http://rdfs.org/sioc/specs/forum/#content";

std::string iri(std::string_view vocabulary, std::string_view name) {
    return std::string(vocabulary).append(name);
}

// A type of "@id" marks the term's value as a node reference rather than a plain string.
json typed(std::string_view id, std::string_view type) {
    return json{{"@id", id}, {"@type", type}};
}

json person() {
    return typed("schema:Person", "@id");
}
json date_created() {
    return typed("schema:dateCreated", "xsd:dateTime");
}

// The kinds whose documents are written under the Linear context.
constexpr std::array<std::string_view, 8> kLinearKinds = {
    "issue", "user", "label", "cycle", "project", "document", "attachment", "workflowState"};

}  // namespace

json linear_context() {
    // The keys print in sorted order whatever order they are listed in here, since these generic
    // objects sort their keys.
    return json{
        {"@vocab", kLinearNamespace},
        {"assignee", person()},
        {"createdAt", date_created()},
        {"description", iri(kDublinCore, "description")},
        {"dueDate", typed("schema:dueDate", "xsd:date")},
        {"identifier", iri(kLinearNamespace, "identifier")},
        {"priority", iri(kSchema, "priorityValue")},
        {"state", typed("schema:WorkflowState", "@id")},
        {"team", typed("schema:Team", "@id")},
        {"title", iri(kDublinCore, "title")},
        {"updatedAt", typed("schema:dateModified", "xsd:dateTime")},
        {"url", iri(kSchema, "url")},
    };
}

json comment_context() {
    return json{
        {"@vocab", kLinearNamespace},
        {"body", kSiocContent},
        {"createdAt", date_created()},
        {"user", person()},
    };
}

std::optional<json> context_for_kind(std::string_view kind) {
    // Matching is exact and case-sensitive, so "Comment" or "team" gives none.
    if (kind == "comment") return comment_context();
    if (std::ranges::find(kLinearKinds, kind) != kLinearKinds.end()) return linear_context();
    return std::nullopt;
}

}  // namespace vl::render
