// Projects, comments, attachments, workflow states and doctor through lc.
#include "backend/lc/lc_backend.h"

namespace vl::backend::lc {

Result<records::Comment> LcBackend::add_comment(const std::string&, const std::string&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<std::vector<records::Project>> LcBackend::list_projects(const ProjectListQuery&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<records::Project> LcBackend::get_project(const std::string&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<records::Project> LcBackend::create_project(const NewProject&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<records::Project> LcBackend::update_project(const std::string&, const ProjectChanges&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<std::vector<records::Attachment>> LcBackend::list_attachments(const std::string&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<records::Attachment> LcBackend::add_attachment(const NewAttachment&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<void> LcBackend::delete_attachment(const std::string&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<std::vector<records::WorkflowState>> LcBackend::list_statuses(const StatusListQuery&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<records::WorkflowState> LcBackend::get_status(const std::string&, const OptText&) const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

Result<std::vector<DoctorCheck>> LcBackend::doctor() const {
    return std::unexpected(records::Unavailable{"not yet implemented"});
}

}  // namespace vl::backend::lc
