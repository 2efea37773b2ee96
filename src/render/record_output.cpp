/*
 * Picks the text to print for each record kind and output format, passing the work to the table,
 * NDJSON, pretty JSON, Markdown and JSON-LD writers. The eight plain list kinds share one
 * template, `list_output`, which reaches each kind's table and JSON-LD writer through a `ListKind`
 * specialization; comments and documents have their own switches. Table and JSON-LD lists are
 * built from a copy whose texts are made valid UTF-8, while the JSON and NDJSON forms get the
 * records as given.
 */
#include "render/record_output.h"

#include <span>

#include "render/json_text.h"
#include "render/jsonld_documents.h"
#include "render/markdown.h"
#include "render/ndjson.h"
#include "render/tables.h"
#include "render/text.h"
#include "unitext/text.h"

namespace vl::render {

using records::OutputFormat;
namespace {

using namespace records;

// What each list kind is printed with in the table and json-ld formats.
template <class R>
struct ListKind;

// Each use defines the specialization for one record kind, so `list_output` compiles only for the
// eight kinds listed below; a new list kind needs its own line here.
#define VL_LIST_KIND(R, table_fn, jsonld_fn)                                     \
    template <>                                                                  \
    struct ListKind<R> {                                                         \
        static std::string table(std::span<const R> l) { return table_fn(l); }   \
        static std::string jsonld(std::span<const R> l) { return jsonld_fn(l); } \
    };
VL_LIST_KIND(Team, render_teams_table, teams_jsonld_text)
VL_LIST_KIND(User, render_users_table, users_jsonld_text)
VL_LIST_KIND(Cycle, render_cycles_table, cycles_jsonld_text)
VL_LIST_KIND(Label, render_labels_table, labels_jsonld_text)
VL_LIST_KIND(Document, render_documents_table, documents_jsonld_text)
VL_LIST_KIND(WorkflowState, render_statuses_table, statuses_jsonld_text)
VL_LIST_KIND(Project, render_projects_table, projects_jsonld_text)
VL_LIST_KIND(Attachment, render_attachments_table, attachments_jsonld_text)
#undef VL_LIST_KIND

void make_valid(std::string& text) {
    text = unitext::to_valid_utf8(text);
}
void make_valid(OptText& text) {
    if (text) make_valid(*text);
}
// Flags carry no text, so the bool overload leaves them as they are; `for_each_field` calls
// `make_valid` on every field, whatever its type.
void make_valid(bool) {}

// The list with every text as well-formed UTF-8, each ill-formed stretch
// one U+FFFD: tables and documents are made from it so that they show what
// the JSON forms carry.
template <class R>
std::vector<R> with_valid_text(std::vector<R> list) {
    // `list` is taken by value, so the caller's vector is copied and left as it was; the JSON
    // forms keep the texts as received.
    for (R& record : list) for_each_field<R>([&](const auto& field) { make_valid(record.*(field.member)); });
    return list;
}

template <class R>
std::string list_output(const std::vector<R>& list, OutputFormat format) {
    switch (format) {
        case OutputFormat::Table:
            // The repaired copy is a temporary that lives to the end of this statement, long
            // enough for the table to be written from it; an empty team list gives "No teams
            // found.\n".
            return ListKind<R>::table(with_valid_text(list)) + "\n";
        case OutputFormat::Json:
            return pretty_list_line(std::span<const R>(list));
        case OutputFormat::Ndjson:
            return render_ndjson(std::span<const R>(list));
        // With an empty list the NDJSON text is empty, so this form prints a lone line break.
        case OutputFormat::Markdown:
            // These kinds have no markdown of their own: their NDJSON lines
            // stand in, closed by one more line break.
            return render_ndjson(std::span<const R>(list)) + "\n";
        case OutputFormat::JsonLd:
            return with_newline(ListKind<R>::jsonld(with_valid_text(list)));
    }
    return {};
}

}  // namespace

std::string render_list(const std::vector<Team>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<User>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<Cycle>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<Label>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<Document>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<WorkflowState>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<Project>& l, OutputFormat f) {
    return list_output(l, f);
}
std::string render_list(const std::vector<Attachment>& l, OutputFormat f) {
    return list_output(l, f);
}

// Comments have no `ListKind`, so this switch picks their writers directly: the table is written
// from the comments as given, and Markdown gives the empty text, with no line break, for no
// comments.
std::string render_comment_list(const std::vector<Comment>& comments, OutputFormat format) {
    switch (format) {
        case OutputFormat::Table:
            return render_comments_table(comments) + "\n";
        case OutputFormat::Json:
        case OutputFormat::JsonLd:
            return pretty_list_line(std::span<const Comment>(comments));
        case OutputFormat::Ndjson:
            return render_ndjson(std::span<const Comment>(comments));
        case OutputFormat::Markdown:
            return render_comments_markdown(comments);
    }
    return {};
}

std::string render_record(const Team& team) {
    return pretty_record_line(team);
}
std::string render_record(const User& user) {
    return pretty_record_line(user);
}
std::string render_record(const WorkflowState& state) {
    return pretty_record_line(state);
}
std::string render_record(const Project& project) {
    return pretty_record_line(project);
}

std::string render_created(const Label& label) {
    return "created: " + pretty_record_line(label);
}
std::string render_created(const Project& project) {
    return "created: " + pretty_record_line(project);
}
std::string render_created(const Attachment& attachment) {
    return "created: " + pretty_record_line(attachment);
}
std::string render_updated(const Project& project) {
    return "updated: " + pretty_record_line(project);
}

std::string render_deleted(std::string_view id) {
    return "deleted: " + std::string(id) + "\n";
}

// Only the table form is a one-line summary; every other format, json-ld included, prints the full
// comment.
std::string render_comment_added(const Comment& comment, OutputFormat format) {
    if (format == OutputFormat::Table)
        return "comment added: [" + shown(comment.created_at) + "] (" + shown(comment.id) + ")\n";
    return pretty_record_line(comment);
}

// Slug, URL and content lines appear only when present, and no line break ends the text: a title
// "A" with slug "a" and nothing else gives "# A\n\n- Slug: a".
std::string render_document_text(const Document& document) {
    std::string out = "# " + shown(document.title) + "\n";
    if (document.slug) out.append("\n- Slug: ").append(shown(*document.slug));
    if (document.url) out.append("\n- URL: ").append(shown(*document.url));
    if (document.content) out.append("\n\n## Content\n\n").append(shown(*document.content));
    return out;
}

std::string render_document(const Document& document, OutputFormat format) {
    switch (format) {
        case OutputFormat::Table:
            return render_document_text(document);
        case OutputFormat::Json:
        // NDJSON gets the pretty form too, so a single document prints the same as for json.
        case OutputFormat::Ndjson:
            return pretty_record_line(document);
        case OutputFormat::Markdown:
            return render_document_markdown(document);
        case OutputFormat::JsonLd:
            // A one-element span over the document makes the same JSON-LD document a list of one
            // would, with a single node in its graph.
            return pretty_value_line(documents_jsonld(std::span(&document, 1)));
    }
    return {};
}

}  // namespace vl::render
