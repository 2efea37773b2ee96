// NDJSON: one compact JSON object per record, a line each.
#pragma once

#include <ranges>
#include <span>
#include <string>

#include "records/records.h"
#include "records/writer.h"

namespace vl::render {

// Yields the compact JSON text of each record in list order, one at a time,
// as the record is reached.
template <class R>
auto json_lines(std::span<const R> records) {
    return records | std::views::transform([](const R& record) { return records::to_compact_json(record); });
}

// The lines of the list joined by "\n", plus one "\n" when the list is not
// empty; the empty text for an empty list.
template <class R>
std::string render_ndjson(std::span<const R> records) {
    // Sized from the first line so that a long list is not copied over and
    // over as the text grows; each line is released as soon as it is in.
    std::string out;
    for (auto&& line : json_lines(records)) {
        if (out.empty()) out.reserve((line.size() + line.size() / 4 + 1) * records.size());
        out.append(line).push_back('\n');
    }
    return out;
}

inline auto team_json_lines(std::span<const records::Team> r) {
    return json_lines(r);
}
inline auto user_json_lines(std::span<const records::User> r) {
    return json_lines(r);
}
inline auto cycle_json_lines(std::span<const records::Cycle> r) {
    return json_lines(r);
}
inline auto label_json_lines(std::span<const records::Label> r) {
    return json_lines(r);
}
inline auto document_json_lines(std::span<const records::Document> r) {
    return json_lines(r);
}
inline auto workflow_state_json_lines(std::span<const records::WorkflowState> r) {
    return json_lines(r);
}
inline auto project_json_lines(std::span<const records::Project> r) {
    return json_lines(r);
}
inline auto attachment_json_lines(std::span<const records::Attachment> r) {
    return json_lines(r);
}
inline auto issue_json_lines(std::span<const records::Issue> r) {
    return json_lines(r);
}
inline auto comment_json_lines(std::span<const records::Comment> r) {
    return json_lines(r);
}

inline std::string render_teams_ndjson(std::span<const records::Team> r) {
    return render_ndjson(r);
}
inline std::string render_users_ndjson(std::span<const records::User> r) {
    return render_ndjson(r);
}
inline std::string render_cycles_ndjson(std::span<const records::Cycle> r) {
    return render_ndjson(r);
}
inline std::string render_labels_ndjson(std::span<const records::Label> r) {
    return render_ndjson(r);
}
inline std::string render_documents_ndjson(std::span<const records::Document> r) {
    return render_ndjson(r);
}
inline std::string render_statuses_ndjson(std::span<const records::WorkflowState> r) {
    return render_ndjson(r);
}
inline std::string render_projects_ndjson(std::span<const records::Project> r) {
    return render_ndjson(r);
}
inline std::string render_attachments_ndjson(std::span<const records::Attachment> r) {
    return render_ndjson(r);
}
inline std::string render_issues_ndjson(std::span<const records::Issue> r) {
    return render_ndjson(r);
}
inline std::string render_comments_ndjson(std::span<const records::Comment> r) {
    return render_ndjson(r);
}

}  // namespace vl::render
