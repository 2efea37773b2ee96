// Teams, users, labels, cycles and documents through lc.
#include "backend/lc/lc_backend.h"

namespace vl::backend::lc {

Result<std::vector<records::Team>> LcBackend::list_teams(const TeamListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Team> LcBackend::get_team(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::User>> LcBackend::list_users(const UserListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::User> LcBackend::get_user(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Label>> LcBackend::list_labels(const LabelListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Label> LcBackend::create_label(const NewLabel&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Cycle>> LcBackend::list_cycles(const CycleListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Document>> LcBackend::list_documents(const DocumentListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Document> LcBackend::get_document(const std::string&, bool) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::lc
