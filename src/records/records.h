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

// Every field is required in strict reading. The forgiving builder leaves a missing or non-string
// member as an empty text.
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
    // Defaults to false when built directly, but forgiving_user sets true for a missing or
    // non-boolean member, so the two paths differ on an absent flag.
    bool active = false;
    bool operator==(const User&) const = default;
};

struct Cycle {
    std::string id;
    std::string name;
    // Unlike in Label, Project and WorkflowState, the team key here is a plain, required text, so
    // forgiving_cycle turns a missing one into an empty string.
    std::string team_key;
    OptText starts_at;
    OptText ends_at;
    bool operator==(const Cycle&) const = default;
};

struct Issue {
    std::string id;
    std::string identifier;
    std::string title;
    // Zero unless set; strict reading requires the member, so on that path zero never comes from
    // an absent priority.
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
    // Required here, though Issue's created_at is optional.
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
    // A list of whole records: kIsRecord<Comment> holds, so record_shapes gives this field
    // Comment's shape and each element is read strictly as a Comment.
    std::vector<Comment> comments;
    bool operator==(const IssueDetail&) const = default;
};

// Sixteen fields, as many as the array form that decode_update_issue accepts.
struct UpdateIssue {
    OptText title;
    OptText state;
    OptText assignee;
    std::optional<std::int32_t> priority;
    OptText description;
    std::vector<std::string> add_labels;
    std::vector<std::string> remove_labels;
    // Optional, unlike the vectors around it, so an unset list stays distinct from an empty one.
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
    // The JSON key. VL_FIELD makes it the member's own spelling, such as "team_key", which is why
    // the forgiving builders look up "teamKey" or /team/key themselves.
    std::string_view name;
    // The member pointer through which writers, readers and for_each_field reach the value, as
    // record.*member.
    M R::*member;
    bool required;
};

// Left undefined, so naming Fields<R>::list for a type without a VL_FIELDS line fails to compile,
// and kIsRecord<R> is false for that type.
template <class R>
struct Fields;  // specialised below for every record

// True only for types with a field list; record_shapes uses it to give a vector of records a
// nested shape and every other member none.
template <class R>
inline constexpr bool kIsRecord = requires {
    Fields<R>::list;
};

// Calls f(field) for each declared field of R, in declared order.
template <class R, class F>
constexpr void for_each_field(F&& f) {
    // The comma fold calls f once per field, in tuple order. Each Field has its own type per
    // member type, so f must take a generic argument, as the const auto& lambdas do.
    std::apply([&](const auto&... field) { (f(field), ...); }, Fields<R>::list);
}

// One specialisation of Fields a record: its name and its fields in
// declared order, each written VL_FIELD(member, required).
#define VL_FIELDS(R, ...)                                     \
    template <>                                               \
    struct Fields<R> {                                        \
        using Self = R;                                       \
        static constexpr std::string_view kName = #R;         \
        static constexpr auto list = std::tuple{__VA_ARGS__}; \
    }

// Relies on the alias Self declared by VL_FIELDS, so it works only inside that macro's arguments;
// #name turns the member name into the key.
#define VL_FIELD(name, required) Field<Self, decltype(Self::name)>(#name, &Self::name, required)

VL_FIELDS(Team, VL_FIELD(id, true), VL_FIELD(key, true), VL_FIELD(name, true));

// active is required even though it is a bool with a default, so strict reading refuses a user
// without it.
VL_FIELDS(User, VL_FIELD(id, true), VL_FIELD(name, true), VL_FIELD(email, false), VL_FIELD(active, true));

VL_FIELDS(Cycle, VL_FIELD(id, true), VL_FIELD(name, true), VL_FIELD(team_key, true),
          VL_FIELD(starts_at, false), VL_FIELD(ends_at, false));

// Five fields are required; the rest, all optional texts, may be absent.
VL_FIELDS(Issue, VL_FIELD(id, true), VL_FIELD(identifier, true), VL_FIELD(title, true),
          VL_FIELD(priority, true), VL_FIELD(url, true), VL_FIELD(state_name, false),
          VL_FIELD(state_type, false), VL_FIELD(assignee_name, false), VL_FIELD(team_key, false),
          VL_FIELD(description, false), VL_FIELD(created_at, false), VL_FIELD(updated_at, false),
          VL_FIELD(due_date, false));

VL_FIELDS(Label, VL_FIELD(id, true), VL_FIELD(name, true), VL_FIELD(color, false), VL_FIELD(team_key, false));

VL_FIELDS(Comment, VL_FIELD(id, true), VL_FIELD(body, true), VL_FIELD(user_name, false),
          VL_FIELD(created_at, true));

VL_FIELDS(Project, VL_FIELD(id, true), VL_FIELD(name, true), VL_FIELD(state, false), VL_FIELD(url, false),
          VL_FIELD(team_key, false));

VL_FIELDS(Document, VL_FIELD(id, true), VL_FIELD(title, true), VL_FIELD(slug, false), VL_FIELD(url, false),
          VL_FIELD(content, false));

VL_FIELDS(Attachment, VL_FIELD(id, true), VL_FIELD(title, false), VL_FIELD(url, true),
          VL_FIELD(issue_id, false));

VL_FIELDS(WorkflowState, VL_FIELD(id, true), VL_FIELD(name, true), VL_FIELD(type, false),
          VL_FIELD(team_key, false));

// description comes fourth here, before priority, while Issue declares it after team_key; anything
// that walks the list follows each record's own order.
VL_FIELDS(IssueDetail, VL_FIELD(id, true), VL_FIELD(identifier, true), VL_FIELD(title, true),
          VL_FIELD(description, false), VL_FIELD(priority, true), VL_FIELD(url, true),
          VL_FIELD(state_name, false), VL_FIELD(state_type, false), VL_FIELD(assignee_name, false),
          VL_FIELD(team_key, false), VL_FIELD(comments, true));

// Of the sixteen fields, only add_labels, remove_labels and links are declared required.
VL_FIELDS(UpdateIssue, VL_FIELD(title, false), VL_FIELD(state, false), VL_FIELD(assignee, false),
          VL_FIELD(priority, false), VL_FIELD(description, false), VL_FIELD(add_labels, true),
          VL_FIELD(remove_labels, true), VL_FIELD(labels, false), VL_FIELD(project, false),
          VL_FIELD(cycle, false), VL_FIELD(due_date, false), VL_FIELD(estimate, false),
          VL_FIELD(duplicate_of, false), VL_FIELD(parent, false), VL_FIELD(links, true),
          VL_FIELD(delegate, false));

#undef VL_FIELD
#undef VL_FIELDS

}  // namespace vl::records
