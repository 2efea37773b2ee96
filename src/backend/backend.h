// The one interface through which the commands reach Linear, with the
// argument records only the backends read (the ones the command line fills
// as they stand live in records/arguments.h).
//
// Every operation is a blocking call: the commands await one at a time, so
// nothing is gained by handing back a pending operation.
#pragma once

#include <cerrno>
#include <cstdint>
#include <expected>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "records/arguments.h"
#include "records/backend_error.h"
#include "records/records.h"

namespace vl::backend {

template <class T>
using Result = std::expected<T, records::BackendError>;

// What `act` returns, or Io with the system's text when memory runs out on
// the way: an answer or an output may be larger than memory can hold, or
// grow so once read, copied or mapped, and that is a failure of the run
// like any other rather than the end of the process.
template <class Act>
std::invoke_result_t<Act&> within_memory(Act&& act) {
    try {
        return std::invoke(act);
    } catch (const std::bad_alloc&) {
        return std::unexpected(records::Io::from_errno(ENOMEM));
    }
}

using records::OptText;

using records::DocumentListQuery;
using records::IssueListQuery;
using records::LabelListQuery;
using records::NewAttachment;
using records::NewLabel;
using records::NewProject;
using records::ProjectListQuery;
using records::StatusListQuery;
using records::TeamListQuery;
using records::UserListQuery;

struct NewIssue {
    std::string team;
    std::string title;
    OptText description;
    std::optional<std::int32_t> priority;
    OptText assignee;
    OptText state;
    std::vector<std::string> labels;
    OptText project;
    OptText cycle;
    OptText due_date;
    OptText parent;
    std::vector<std::string> links;
};

struct ProjectChanges {
    OptText name;
    OptText state;
    OptText description;
};

struct CycleListQuery {
    std::string team;
    OptText type;
    std::uint32_t limit = 50;
};

struct DoctorCheck {
    std::string name;
    std::string detail;
    bool ok = false;
    bool operator==(const DoctorCheck&) const = default;
};

using IssueChange = std::pair<std::string, records::UpdateIssue>;

// The 26 operations, in their fixed order. A backend object serves one
// command and is never called from two threads at once.
class Backend {
  public:
    virtual ~Backend() = default;

    virtual Result<std::vector<records::Issue>> list_issues(const IssueListQuery& query) const = 0;
    virtual Result<records::IssueDetail> get_issue(const std::string& id) const = 0;
    virtual Result<records::Issue> create_issue(const NewIssue& issue) const = 0;
    virtual Result<records::Issue> update_issue(const std::string& id,
                                                const records::UpdateIssue& changes) const = 0;
    virtual Result<void> delete_issue(const std::string& id, bool archive, bool permanent) const = 0;
    virtual Result<std::vector<records::Issue>> batch_update_issues(
        std::vector<IssueChange> changes) const = 0;
    virtual Result<records::Comment> add_comment(const std::string& issue, const std::string& body) const = 0;
    virtual Result<std::vector<records::Team>> list_teams(const TeamListQuery& query) const = 0;
    virtual Result<records::Team> get_team(const std::string& id_or_key) const = 0;
    virtual Result<std::vector<records::Project>> list_projects(const ProjectListQuery& query) const = 0;
    virtual Result<records::Project> get_project(const std::string& id_or_name) const = 0;
    virtual Result<records::Project> create_project(const NewProject& project) const = 0;
    virtual Result<records::Project> update_project(const std::string& id,
                                                    const ProjectChanges& changes) const = 0;
    virtual Result<std::vector<records::User>> list_users(const UserListQuery& query) const = 0;
    virtual Result<records::User> get_user(const std::string& user) const = 0;
    virtual Result<std::vector<records::Label>> list_labels(const LabelListQuery& query) const = 0;
    virtual Result<records::Label> create_label(const NewLabel& label) const = 0;
    virtual Result<std::vector<records::Cycle>> list_cycles(const CycleListQuery& query) const = 0;
    virtual Result<std::vector<records::Document>> list_documents(const DocumentListQuery& query) const = 0;
    virtual Result<records::Document> get_document(const std::string& id, bool content) const = 0;
    virtual Result<std::vector<records::Attachment>> list_attachments(const std::string& issue) const = 0;
    virtual Result<records::Attachment> add_attachment(const NewAttachment& attachment) const = 0;
    virtual Result<void> delete_attachment(const std::string& id) const = 0;
    virtual Result<std::vector<records::WorkflowState>> list_statuses(const StatusListQuery& query) const = 0;
    virtual Result<records::WorkflowState> get_status(const std::string& id_or_name,
                                                      const OptText& team) const = 0;
    virtual Result<std::vector<DoctorCheck>> doctor() const = 0;
};

}  // namespace vl::backend
