// The domain records: plain values that carry Linear's objects from a
// backend through the handlers to the renderers.
//
// Every record also publishes its field list as data (`Fields<R>::list`):
// name, member and whether strict reading demands it. The writers, the
// strict readers and the renderers walk that list instead of naming fields
// one by one, so the declared order lives in exactly one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vl::records {

using OptText = std::optional<std::string>;

struct Team {
    std::string id;
    std::string key;
    std::string name;
    bool operator==(const Team&) const = default;
};

struct User {
    std::string id;
    std::string name;
    OptText email;
    bool active = false;
    bool operator==(const User&) const = default;
};

struct Cycle {
    std::string id;
    std::string name;
    std::string team_key;
    OptText starts_at;
    OptText ends_at;
    bool operator==(const Cycle&) const = default;
};

struct Issue {
    std::string id;
    std::string identifier;
    std::string title;
    std::int32_t priority = 0;
    std::string url;
    OptText state_name;
    OptText state_type;
    OptText assignee_name;
    OptText team_key;
    OptText description;
    OptText created_at;
    OptText updated_at;
    OptText due_date;
    bool operator==(const Issue&) const = default;
};

struct Label {
    std::string id;
    std::string name;
    OptText color;
    OptText team_key;
    bool operator==(const Label&) const = default;
};

struct Comment {
    std::string id;
    std::string body;
    OptText user_name;
    std::string created_at;
    bool operator==(const Comment&) const = default;
};

struct Project {
    std::string id;
    std::string name;
    OptText state;
    OptText url;
    OptText team_key;
    bool operator==(const Project&) const = default;
};

struct Document {
    std::string id;
    std::string title;
    OptText slug;
    OptText url;
    OptText content;
    bool operator==(const Document&) const = default;
};

struct Attachment {
    std::string id;
    OptText title;
    std::string url;
    OptText issue_id;
    bool operator==(const Attachment&) const = default;
};

struct WorkflowState {
    std::string id;
    std::string name;
    OptText type;
    OptText team_key;
    bool operator==(const WorkflowState&) const = default;
};

struct IssueDetail {
    std::string id;
    std::string identifier;
    std::string title;
    OptText description;
    std::int32_t priority = 0;
    std::string url;
    OptText state_name;
    OptText state_type;
    OptText assignee_name;
    OptText team_key;
    std::vector<Comment> comments;
    bool operator==(const IssueDetail&) const = default;
};

struct UpdateIssue {
    OptText title;
    OptText state;
    OptText assignee;
    std::optional<std::int32_t> priority;
    OptText description;
    std::vector<std::string> add_labels;
    std::vector<std::string> remove_labels;
    std::optional<std::vector<std::string>> labels;
    OptText project;
    OptText cycle;
    OptText due_date;
    std::optional<double> estimate;
    OptText duplicate_of;
    OptText parent;
    std::vector<std::string> links;
    OptText delegate;
    bool operator==(const UpdateIssue&) const = default;
};

// One declared field: its JSON key, the member that holds it, and whether
// strict reading demands its presence. The kind follows from the member type.
template <class R, class M>
struct Field {
    std::string_view name;
    M R::*member;
    bool required;
};

template <class R>
struct Fields;  // specialised below for every record

template <class R>
inline constexpr bool kIsRecord = requires {
    Fields<R>::list;
};

// Calls f(field) for each declared field of R, in declared order.
template <class R, class F>
constexpr void for_each_field(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Fields<R>::list);
}

#define VL_FIELD(R, name, required) \
    Field<R, decltype(R::name)> {   \
#name, &R::name, required   \
    }

template <>
struct Fields<Team> {
    static constexpr std::string_view kName = "Team";
    static constexpr auto list =
        std::tuple{VL_FIELD(Team, id, true), VL_FIELD(Team, key, true), VL_FIELD(Team, name, true)};
};

template <>
struct Fields<User> {
    static constexpr std::string_view kName = "User";
    static constexpr auto list = std::tuple{VL_FIELD(User, id, true), VL_FIELD(User, name, true),
                                            VL_FIELD(User, email, false), VL_FIELD(User, active, true)};
};

template <>
struct Fields<Cycle> {
    static constexpr std::string_view kName = "Cycle";
    static constexpr auto list =
        std::tuple{VL_FIELD(Cycle, id, true), VL_FIELD(Cycle, name, true), VL_FIELD(Cycle, team_key, true),
                   VL_FIELD(Cycle, starts_at, false), VL_FIELD(Cycle, ends_at, false)};
};

template <>
struct Fields<Issue> {
    static constexpr std::string_view kName = "Issue";
    static constexpr auto list =
        std::tuple{VL_FIELD(Issue, id, true),          VL_FIELD(Issue, identifier, true),
                   VL_FIELD(Issue, title, true),       VL_FIELD(Issue, priority, true),
                   VL_FIELD(Issue, url, true),         VL_FIELD(Issue, state_name, false),
                   VL_FIELD(Issue, state_type, false), VL_FIELD(Issue, assignee_name, false),
                   VL_FIELD(Issue, team_key, false),   VL_FIELD(Issue, description, false),
                   VL_FIELD(Issue, created_at, false), VL_FIELD(Issue, updated_at, false),
                   VL_FIELD(Issue, due_date, false)};
};

template <>
struct Fields<Label> {
    static constexpr std::string_view kName = "Label";
    static constexpr auto list = std::tuple{VL_FIELD(Label, id, true), VL_FIELD(Label, name, true),
                                            VL_FIELD(Label, color, false), VL_FIELD(Label, team_key, false)};
};

template <>
struct Fields<Comment> {
    static constexpr std::string_view kName = "Comment";
    static constexpr auto list =
        std::tuple{VL_FIELD(Comment, id, true), VL_FIELD(Comment, body, true),
                   VL_FIELD(Comment, user_name, false), VL_FIELD(Comment, created_at, true)};
};

template <>
struct Fields<Project> {
    static constexpr std::string_view kName = "Project";
    static constexpr auto list = std::tuple{VL_FIELD(Project, id, true), VL_FIELD(Project, name, true),
                                            VL_FIELD(Project, state, false), VL_FIELD(Project, url, false),
                                            VL_FIELD(Project, team_key, false)};
};

template <>
struct Fields<Document> {
    static constexpr std::string_view kName = "Document";
    static constexpr auto list = std::tuple{VL_FIELD(Document, id, true), VL_FIELD(Document, title, true),
                                            VL_FIELD(Document, slug, false), VL_FIELD(Document, url, false),
                                            VL_FIELD(Document, content, false)};
};

template <>
struct Fields<Attachment> {
    static constexpr std::string_view kName = "Attachment";
    static constexpr auto list =
        std::tuple{VL_FIELD(Attachment, id, true), VL_FIELD(Attachment, title, false),
                   VL_FIELD(Attachment, url, true), VL_FIELD(Attachment, issue_id, false)};
};

template <>
struct Fields<WorkflowState> {
    static constexpr std::string_view kName = "WorkflowState";
    static constexpr auto list =
        std::tuple{VL_FIELD(WorkflowState, id, true), VL_FIELD(WorkflowState, name, true),
                   VL_FIELD(WorkflowState, type, false), VL_FIELD(WorkflowState, team_key, false)};
};

template <>
struct Fields<IssueDetail> {
    static constexpr std::string_view kName = "IssueDetail";
    static constexpr auto list = std::tuple{VL_FIELD(IssueDetail, id, true),
                                            VL_FIELD(IssueDetail, identifier, true),
                                            VL_FIELD(IssueDetail, title, true),
                                            VL_FIELD(IssueDetail, description, false),
                                            VL_FIELD(IssueDetail, priority, true),
                                            VL_FIELD(IssueDetail, url, true),
                                            VL_FIELD(IssueDetail, state_name, false),
                                            VL_FIELD(IssueDetail, state_type, false),
                                            VL_FIELD(IssueDetail, assignee_name, false),
                                            VL_FIELD(IssueDetail, team_key, false),
                                            VL_FIELD(IssueDetail, comments, true)};
};

template <>
struct Fields<UpdateIssue> {
    static constexpr std::string_view kName = "UpdateIssue";
    static constexpr auto list =
        std::tuple{VL_FIELD(UpdateIssue, title, false),        VL_FIELD(UpdateIssue, state, false),
                   VL_FIELD(UpdateIssue, assignee, false),     VL_FIELD(UpdateIssue, priority, false),
                   VL_FIELD(UpdateIssue, description, false),  VL_FIELD(UpdateIssue, add_labels, true),
                   VL_FIELD(UpdateIssue, remove_labels, true), VL_FIELD(UpdateIssue, labels, false),
                   VL_FIELD(UpdateIssue, project, false),      VL_FIELD(UpdateIssue, cycle, false),
                   VL_FIELD(UpdateIssue, due_date, false),     VL_FIELD(UpdateIssue, estimate, false),
                   VL_FIELD(UpdateIssue, duplicate_of, false), VL_FIELD(UpdateIssue, parent, false),
                   VL_FIELD(UpdateIssue, links, true),         VL_FIELD(UpdateIssue, delegate, false)};
};

#undef VL_FIELD

}  // namespace vl::records
