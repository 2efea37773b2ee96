/*
 * Describes each record kind as a NodeShape, a kind word, the field that names a node and
 * properties that each compute a JSON value from the record, and builds JSON-LD documents from it
 * two ways. document builds generic node objects and hands them to the compactor, which makes the
 * document; document_text writes the compactor's context and the nodes straight into a pretty
 * writer, sorting keys itself. Issues take the caller's compactor, while every other kind builds
 * the Linear one per call. comment_node makes a single node for the caller to place.
 */
#include "render/jsonld_documents.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "records/writer.h"
#include "render/contexts.h"

namespace vl::render {
namespace {

using namespace records;
using nlohmann::json;

// One property of a node: its key and how the record gives its value.
template <class R>
struct Property {
    std::string_view key;
    // A plain function pointer, so the captureless lambdas in the constexpr shapes below convert
    // to it.
    json (*value)(const R&);
};

// The node form of a kind: its kind word (the "@type" and the kind part of
// the identifier), the field that names the node, and its properties.
template <class R, std::size_t N>
struct NodeShape {
    std::string_view kind;
    // Member pointer to the text that compactor.node_id turns into the node's "@id".
    const std::string R::*naming;
    std::array<Property<R>, N> properties;
};

// A missing text becomes JSON null, so the key is still present.
json or_null(const OptText& text) {
    return text ? json(*text) : json(nullptr);
}

// A reference to another object of the Linear namespace, built from the raw
// name: these are not node identifiers, so nothing in the name is replaced.
json reference(std::string_view kind, const OptText& name, std::string_view otherwise) {
    // The name is appended as it stands, spaces included: a state named In Progress gives
    // "linear:state/In Progress"; with no name the fallback takes its place, as in
    // "linear:user/unassigned".
    return std::string("linear:").append(kind).append(1, '/').append(name ? *name : otherwise);
}

template <class R, std::size_t N>
json node(const NodeShape<R, N>& shape, const R& record, const jsonld::JsonLdCompactor& compactor) {
    json object = json::object();
    for (const Property<R>& property : shape.properties)
        object[std::string(property.key)] = property.value(record);
    // Set after the properties, so "@id" and "@type" win over any property of the same key; no
    // shape here has one.
    object["@id"] = compactor.node_id(shape.kind, record.*shape.naming);
    object["@type"] = shape.kind;
    return object;
}

template <class R, std::size_t N>
json document(const NodeShape<R, N>& shape, std::span<const R> records,
              const jsonld::JsonLdCompactor& compactor) {
    std::vector<json> nodes;
    // One slot per record keeps the vector from regrowing while nodes are added.
    nodes.reserve(records.size());
    for (const R& record : records) nodes.push_back(node(shape, record, compactor));
    return compactor.compact(std::move(nodes));
}

// The document that `document` makes, written straight as pretty JSON the
// way a generic value prints: every object's keys in byte order.
template <class R, std::size_t N>
std::string document_text(const NodeShape<R, N>& shape, std::span<const R> records,
                          const jsonld::JsonLdCompactor& compactor) {
    // The properties, then "@id" and "@type", in the order of their keys.
    constexpr std::size_t kId = N;
    // Indices 0 to N-1 name the properties, N names "@id" and N+1 names "@type".
    constexpr std::size_t kType = N + 1;
    auto key_of = [&](std::size_t k) -> std::string_view {
        return k == kId ? "@id" : k == kType ? "@type" : shape.properties[k].key;
    };
    std::array<std::size_t, N + 2> order;
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorting the indices by their keys compares bytes, and "@" sorts before every lowercase
    // letter, so "@id" and "@type" lead each node. For a team the keys key, name, @id, @type give
    // the order 2, 3, 0, 1.
    std::ranges::sort(order, {}, key_of);
    records::PrettyWriter w;
    w.begin_object();
    // "@context" before "@graph" is already byte order, matching the sorted keys of a generic
    // object.
    w.key("@context");
    // The context is a generic value, so its own keys come out sorted.
    records::write_value(compactor.context, w);
    w.key("@graph");
    w.begin_array();
    for (const R& record : records) {
        w.begin_object();
        for (const std::size_t k : order) {
            w.key(key_of(k));
            // The identifier comes from compactor.node_id exactly as node computes it, and each
            // property still builds a small generic value that write_value prints with the
            // writer's escaping.
            if (k == kId)
                w.string(compactor.node_id(shape.kind, record.*shape.naming));
            else if (k == kType)
                w.string(shape.kind);
            else
                records::write_value(shape.properties[k].value(record), w);
        }
        w.end_object();
    }
    w.end_array();
    w.end_object();
    return std::move(w).take();
}

// Issues are named by their identifier rather than an id; state, assignee and team are references
// built from names, with fallbacks for a missing one.
constexpr NodeShape<Issue, 11> kIssueNode{
    "issue",
    &Issue::identifier,
    {{{"identifier", [](const Issue& r) { return json(r.identifier); }},
      {"title", [](const Issue& r) { return json(r.title); }},
      {"description", [](const Issue& r) { return or_null(r.description); }},
      {"state", [](const Issue& r) { return reference("state", r.state_name, "unknown"); }},
      {"assignee", [](const Issue& r) { return reference("user", r.assignee_name, "unassigned"); }},
      {"team", [](const Issue& r) { return reference("team", r.team_key, "unknown"); }},
      {"url", [](const Issue& r) { return json(r.url); }},
      {"priority", [](const Issue& r) { return json(r.priority); }},
      {"createdAt", [](const Issue& r) { return or_null(r.created_at); }},
      {"updatedAt", [](const Issue& r) { return or_null(r.updated_at); }},
      {"dueDate", [](const Issue& r) { return or_null(r.due_date); }}}}};

// A team is named by its key, which also appears as its key property.
constexpr NodeShape<Team, 2> kTeamNode{
    "team", &Team::key, {{{"key", [](const Team& r) { return json(r.key); }}, {"name", [](const Team& r) {
                                                                                   return json(r.name);
                                                                               }}}}};

constexpr NodeShape<User, 3> kUserNode{"user",
                                       &User::id,
                                       {{{"name", [](const User& r) { return json(r.name); }},
                                         {"email", [](const User& r) { return or_null(r.email); }},
                                         {"active", [](const User& r) { return json(r.active); }}}}};

// Here, and in the label, status and project shapes, team is the plain team key text, not a
// linear: reference.
constexpr NodeShape<Cycle, 4> kCycleNode{"cycle",
                                         &Cycle::id,
                                         {{{"name", [](const Cycle& r) { return json(r.name); }},
                                           {"team", [](const Cycle& r) { return json(r.team_key); }},
                                           {"startsAt", [](const Cycle& r) { return or_null(r.starts_at); }},
                                           {"endsAt", [](const Cycle& r) { return or_null(r.ends_at); }}}}};

constexpr NodeShape<Label, 3> kLabelNode{"label",
                                         &Label::id,
                                         {{{"name", [](const Label& r) { return json(r.name); }},
                                           {"color", [](const Label& r) { return or_null(r.color); }},
                                           {"team", [](const Label& r) { return or_null(r.team_key); }}}}};

constexpr NodeShape<Document, 4> kDocumentNode{
    "document",
    &Document::id,
    {{{"title", [](const Document& r) { return json(r.title); }},
      {"slug", [](const Document& r) { return or_null(r.slug); }},
      {"url", [](const Document& r) { return or_null(r.url); }},
      {"content", [](const Document& r) { return or_null(r.content); }}}}};

// The kind word is workflowState, the same name context_for_kind accepts for this kind.
constexpr NodeShape<WorkflowState, 3> kStatusNode{
    "workflowState",
    &WorkflowState::id,
    {{{"name", [](const WorkflowState& r) { return json(r.name); }},
      {"type", [](const WorkflowState& r) { return or_null(r.type); }},
      {"team", [](const WorkflowState& r) { return or_null(r.team_key); }}}}};

constexpr NodeShape<Project, 4> kProjectNode{
    "project",
    &Project::id,
    {{{"name", [](const Project& r) { return json(r.name); }},
      {"state", [](const Project& r) { return or_null(r.state); }},
      {"url", [](const Project& r) { return or_null(r.url); }},
      {"team", [](const Project& r) { return or_null(r.team_key); }}}}};

// The issue property is the raw issue id text, not a reference.
constexpr NodeShape<Attachment, 3> kAttachmentNode{
    "attachment",
    &Attachment::id,
    {{{"title", [](const Attachment& r) { return or_null(r.title); }},
      {"url", [](const Attachment& r) { return json(r.url); }},
      {"issue", [](const Attachment& r) { return or_null(r.issue_id); }}}}};

// Comment nodes carry a user reference built like an issue's assignee, with "unknown" when the
// name is missing.
constexpr NodeShape<Comment, 3> kCommentNode{
    "comment",
    &Comment::id,
    {{{"body", [](const Comment& r) { return json(r.body); }},
      {"user", [](const Comment& r) { return reference("user", r.user_name, "unknown"); }},
      {"createdAt", [](const Comment& r) { return json(r.created_at); }}}}};

}  // namespace

// Pairs the Linear context with the node prefix; document_text writes this context field under
// "@context".
jsonld::JsonLdCompactor linear_compactor() {
    return {linear_context(), std::string(kNodePrefix)};
}

// The compactor is passed in so a caller can reuse it, as the issue detail does for its comment
// nodes.
json issues_jsonld(std::span<const Issue> issues, const jsonld::JsonLdCompactor& compactor) {
    return document(kIssueNode, issues, compactor);
}
std::string issues_jsonld_text(std::span<const Issue> issues, const jsonld::JsonLdCompactor& compactor) {
    return document_text(kIssueNode, issues, compactor);
}
// Each of these builds a new compactor, and with it a new context, on every call.
json teams_jsonld(std::span<const Team> teams) {
    return document(kTeamNode, teams, linear_compactor());
}
json users_jsonld(std::span<const User> users) {
    return document(kUserNode, users, linear_compactor());
}
json cycles_jsonld(std::span<const Cycle> cycles) {
    return document(kCycleNode, cycles, linear_compactor());
}
json labels_jsonld(std::span<const Label> labels) {
    return document(kLabelNode, labels, linear_compactor());
}
json documents_jsonld(std::span<const Document> documents) {
    return document(kDocumentNode, documents, linear_compactor());
}
json statuses_jsonld(std::span<const WorkflowState> states) {
    return document(kStatusNode, states, linear_compactor());
}
json projects_jsonld(std::span<const Project> projects) {
    return document(kProjectNode, projects, linear_compactor());
}
json attachments_jsonld(std::span<const Attachment> attachments) {
    return document(kAttachmentNode, attachments, linear_compactor());
}

// The text forms skip the generic document and write straight to text with the generic value's key
// order.
std::string teams_jsonld_text(std::span<const Team> teams) {
    return document_text(kTeamNode, teams, linear_compactor());
}
std::string users_jsonld_text(std::span<const User> users) {
    return document_text(kUserNode, users, linear_compactor());
}
std::string cycles_jsonld_text(std::span<const Cycle> cycles) {
    return document_text(kCycleNode, cycles, linear_compactor());
}
std::string labels_jsonld_text(std::span<const Label> labels) {
    return document_text(kLabelNode, labels, linear_compactor());
}
std::string documents_jsonld_text(std::span<const Document> documents) {
    return document_text(kDocumentNode, documents, linear_compactor());
}
std::string statuses_jsonld_text(std::span<const WorkflowState> statuses) {
    return document_text(kStatusNode, statuses, linear_compactor());
}
std::string projects_jsonld_text(std::span<const Project> projects) {
    return document_text(kProjectNode, projects, linear_compactor());
}
std::string attachments_jsonld_text(std::span<const Attachment> attachments) {
    return document_text(kAttachmentNode, attachments, linear_compactor());
}

// One node without a context or graph of its own; the caller adds it to a document's "@graph".
json comment_node(const Comment& comment, const jsonld::JsonLdCompactor& compactor) {
    return node(kCommentNode, comment, compactor);
}

}  // namespace vl::render
