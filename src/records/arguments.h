// The argument records that a command fills from its words and a backend
// reads as they stand: one declaration each, so that the command line and
// both backends cannot drift apart. Their fields are named after the
// argument ids that fill them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/records.h"

namespace vl::records {

// Filters of the issue list. An OptText stays unset when its argument was not given, and label is
// empty when no label was named.
struct IssueListQuery {
    OptText team;
    OptText assignee;
    OptText state;
    OptText exclude_state;
    std::vector<std::string> label;
    OptText project;
    OptText cycle;
    OptText search;
    OptText order_by;
    bool include_archived = false;
    bool show_completed = false;
    OptText created_after;
    OptText created_before;
    OptText updated_after;
    OptText updated_before;
    OptText completed_after;
    OptText completed_before;
    OptText due_date;
    OptText due_date_after;
    OptText due_date_before;
    // Every list query here defaults limit to 50.
    std::uint32_t limit = 50;
    // The defaulted equality compares every field, so a field added later is compared with no
    // further change.
    bool operator==(const IssueListQuery&) const = default;
};

struct TeamListQuery {
    OptText query;
    bool include_archived = false;
    OptText order_by;
    std::uint32_t limit = 50;
    bool operator==(const TeamListQuery&) const = default;
};

struct UserListQuery {
    OptText query;
    // Both flags default to off.
    bool active = false;
    bool include_archived = false;
    std::uint32_t limit = 50;
    bool operator==(const UserListQuery&) const = default;
};

struct ProjectListQuery {
    OptText team;
    OptText state;
    OptText query;
    bool include_archived = false;
    std::uint32_t limit = 50;
    bool operator==(const ProjectListQuery&) const = default;
};

// Only name is a plain string; team, state and description stay unset unless given.
struct NewProject {
    std::string name;
    OptText team;
    OptText state;
    OptText description;
    bool operator==(const NewProject&) const = default;
};

struct LabelListQuery {
    OptText team;
    std::uint32_t limit = 50;
    bool operator==(const LabelListQuery&) const = default;
};

// name and color are both plain strings; description and team are optional.
struct NewLabel {
    std::string name;
    std::string color;
    OptText description;
    OptText team;
    bool operator==(const NewLabel&) const = default;
};

struct DocumentListQuery {
    OptText query;
    std::uint32_t limit = 50;
    bool operator==(const DocumentListQuery&) const = default;
};

struct StatusListQuery {
    OptText team;
    std::uint32_t limit = 50;
    bool operator==(const StatusListQuery&) const = default;
};

// issue and url are plain strings, while the three descriptive texts are optional.
struct NewAttachment {
    std::string issue;
    std::string url;
    OptText title;
    OptText subtitle;
    OptText description;
    bool operator==(const NewAttachment&) const = default;
};

}  // namespace vl::records
