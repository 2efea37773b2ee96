/*
 * Writes the plain-text tables: each record kind has one constant `Table` listing its columns, and
 * `render` writes a head line, a rule of dashes and one line per record by calling each column's
 * value function. Every line goes through `append_line`, which cuts a value when its column sets a
 * cut, pads all but the last column and follows each padded one with a space. The public functions
 * only pass their records to `render` with the matching table. No line break ends the text;
 * callers add it.
 */
#include "render/tables.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "render/text.h"
#include "unitext/code_points.h"

namespace vl::render {
namespace {

using namespace records;

// The column heads, shared by the tables that show the same kind of value.
namespace head {
constexpr std::string_view kId = "ID", kKey = "KEY", kName = "NAME", kEmail = "EMAIL", kTeam = "TEAM",
                           kStarts = "STARTS", kEnds = "ENDS", kState = "STATE", kPriority = "PRIORITY",
                           kColor = "COLOR", kCreated = "CREATED", kUser = "USER", kType = "TYPE",
                           kSlug = "SLUG", kIssue = "ISSUE", kTitle = "TITLE", kActive = "ACTIVE",
                           kBody = "BODY", kUrl = "URL";
}  // namespace head

// A cut of zero means the value is shown whole, so no column can ask for an empty cut.
constexpr std::size_t kNoCut = 0;
constexpr std::size_t kIdCut = 12;

// One column: its head, its width (ignored for the last column, which is
// written unpadded), the cut applied before padding, and the value shown.
template <class R>
struct Column {
    std::string_view head;
    std::size_t width;
    std::size_t cut;
    // A plain function pointer, so the captureless lambdas in the tables below convert to it and
    // each `Table` can stay `constexpr`.
    std::string (*value)(const R&);
};

template <class R, std::size_t N>
struct Table {
    // The number of dashes under the head line; it also sizes the reservation in `render`, and no
    // line is cut to it.
    std::size_t rule;
    std::array<Column<R>, N> columns;
    // The whole output for an empty list, printed in place of any head.
    std::string_view empty;
};

// A present but empty text stays empty; only an absent one shows "-".
std::string or_dash(const OptText& text) {
    return text ? *text : std::string("-");
}

template <class R, std::size_t N>
void append_line(std::string& out, const Table<R, N>& table, auto&& cell) {
    for (std::size_t i = 0; i < N; ++i) {
        const Column<R>& column = table.columns[i];
        // The cell function picks what a column shows: its head for the head line, its value for a
        // record line.
        std::string value = cell(column);
        // Cut before escaping, so that no escape is split; the padding then
        // counts the escapes as the characters they show.
        if (column.cut != kNoCut) value.resize(unitext::first_scalars(value, column.cut).size());
        // The last column goes unpadded, so no line ends in padding spaces and that column's width
        // is never read.
        if (i + 1 == N) {
            append_shown(out, value);
        } else {
            append_padded(out, value, column.width);
            out.push_back(' ');
        }
    }
}

template <class R, std::size_t N>
std::string render(const Table<R, N>& table, std::span<const R> rows) {
    // No head or rule for an empty list: the output is the table's message alone, without a line
    // break.
    if (rows.empty()) return std::string(table.empty);
    std::string out;
    // One rule-wide line plus its break for the head, the rule and each row: three rows under an
    // 80-dash rule reserve 5 × 81 = 405 bytes; longer lines just make the string grow.
    out.reserve((rows.size() + 2) * (table.rule + 1));
    // Head texts pass through the same cut and padding as values, so heads take the same widths as
    // the cells below them.
    append_line(out, table, [](const Column<R>& column) { return std::string(column.head); });
    out.push_back('\n');
    out.append(table.rule, '-');
    // Each row's break comes before it, so the last row is not followed by one.
    for (const R& row : rows) {
        out.push_back('\n');
        append_line(out, table, [&](const Column<R>& column) { return column.value(row); });
    }
    return out;
}

// Priority is written as its number through `std::to_string`; no column of this table is cut.
constexpr Table<Issue, 5> kIssues{
    80,
    {{{head::kId, 16, kNoCut, [](const Issue& r) { return r.identifier; }},
      {head::kTeam, 8, kNoCut, [](const Issue& r) { return or_dash(r.team_key); }},
      {head::kState, 10, kNoCut, [](const Issue& r) { return or_dash(r.state_name); }},
      {head::kPriority, 12, kNoCut, [](const Issue& r) { return std::to_string(r.priority); }},
      {head::kTitle, 0, kNoCut, [](const Issue& r) { return r.title; }}}},
    "No issues found."};

constexpr Table<Team, 3> kTeams{80,
                                {{{head::kId, 12, kIdCut, [](const Team& r) { return r.id; }},
                                  {head::kKey, 10, kNoCut, [](const Team& r) { return r.key; }},
                                  {head::kName, 0, kNoCut, [](const Team& r) { return r.name; }}}},
                                "No teams found."};

// Names are cut to 24 scalars, the same as their column's width.
constexpr Table<User, 4> kUsers{
    90,
    {{{head::kId, 12, kIdCut, [](const User& r) { return r.id; }},
      {head::kName, 24, 24, [](const User& r) { return r.name; }},
      {head::kEmail, 30, kNoCut, [](const User& r) { return or_dash(r.email); }},
      {head::kActive, 0, kNoCut, [](const User& r) { return std::string(r.active ? "true" : "false"); }}}},
    "No users found."};

constexpr Table<Cycle, 5> kCycles{
    90,
    {{{head::kId, 12, kIdCut, [](const Cycle& r) { return r.id; }},
      {head::kTeam, 10, kNoCut, [](const Cycle& r) { return r.team_key; }},
      {head::kStarts, 20, kNoCut, [](const Cycle& r) { return or_dash(r.starts_at); }},
      {head::kEnds, 20, kNoCut, [](const Cycle& r) { return or_dash(r.ends_at); }},
      {head::kName, 0, kNoCut, [](const Cycle& r) { return r.name; }}}},
    "No cycles found."};

constexpr Table<Label, 4> kLabels{
    80,
    {{{head::kId, 12, kIdCut, [](const Label& r) { return r.id; }},
      {head::kTeam, 10, kNoCut, [](const Label& r) { return or_dash(r.team_key); }},
      {head::kColor, 8, kNoCut, [](const Label& r) { return or_dash(r.color); }},
      {head::kName, 0, kNoCut, [](const Label& r) { return r.name; }}}},
    "No labels found."};

constexpr Table<WorkflowState, 4> kStatuses{
    80,
    {{{head::kId, 12, kIdCut, [](const WorkflowState& r) { return r.id; }},
      {head::kTeam, 10, kNoCut, [](const WorkflowState& r) { return or_dash(r.team_key); }},
      {head::kType, 12, kNoCut, [](const WorkflowState& r) { return or_dash(r.type); }},
      {head::kName, 0, kNoCut, [](const WorkflowState& r) { return r.name; }}}},
    "No workflow states found."};

constexpr Table<Project, 4> kProjects{
    80,
    {{{head::kId, 12, kIdCut, [](const Project& r) { return r.id; }},
      {head::kTeam, 10, kNoCut, [](const Project& r) { return or_dash(r.team_key); }},
      {head::kState, 12, kNoCut, [](const Project& r) { return or_dash(r.state); }},
      {head::kName, 0, kNoCut, [](const Project& r) { return r.name; }}}},
    "No projects found."};

// The title's cut applies to the present title only, so an absent one shows
// the marker whatever the cut.
constexpr Table<Attachment, 4> kAttachments{
    90,
    {{{head::kId, 12, kIdCut, [](const Attachment& r) { return r.id; }},
      {head::kIssue, 16, kNoCut, [](const Attachment& r) { return or_dash(r.issue_id); }},
      {head::kTitle, 40, 40, [](const Attachment& r) { return or_dash(r.title); }},
      {head::kUrl, 0, kNoCut, [](const Attachment& r) { return r.url; }}}},
    "No attachments found."};

// Only the body is cut, to 50 scalars; as the last column it is then written unpadded, so its
// width of zero is never used.
constexpr Table<Comment, 3> kComments{
    80,
    {{{head::kCreated, 24, kNoCut, [](const Comment& r) { return r.created_at; }},
      {head::kUser, 20, kNoCut, [](const Comment& r) { return or_dash(r.user_name); }},
      {head::kBody, 0, 50, [](const Comment& r) { return r.body; }}}},
    "No comments found."};

constexpr Table<Document, 3> kDocuments{
    80,
    {{{head::kId, 12, kIdCut, [](const Document& r) { return r.id; }},
      {head::kSlug, 20, kNoCut, [](const Document& r) { return or_dash(r.slug); }},
      {head::kTitle, 0, kNoCut, [](const Document& r) { return r.title; }}}},
    "No documents found."};

}  // namespace

std::string render_issues_table(std::span<const Issue> issues) {
    return render(kIssues, issues);
}
std::string render_teams_table(std::span<const Team> teams) {
    return render(kTeams, teams);
}
std::string render_users_table(std::span<const User> users) {
    return render(kUsers, users);
}
std::string render_cycles_table(std::span<const Cycle> cycles) {
    return render(kCycles, cycles);
}
std::string render_labels_table(std::span<const Label> labels) {
    return render(kLabels, labels);
}
std::string render_statuses_table(std::span<const WorkflowState> states) {
    return render(kStatuses, states);
}
std::string render_projects_table(std::span<const Project> projects) {
    return render(kProjects, projects);
}
std::string render_attachments_table(std::span<const Attachment> attachments) {
    return render(kAttachments, attachments);
}
std::string render_comments_table(std::span<const Comment> comments) {
    return render(kComments, comments);
}
std::string render_documents_table(std::span<const Document> documents) {
    return render(kDocuments, documents);
}

}  // namespace vl::render
