// Projects.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<records::Project>> GraphqlBackend::list_projects(const ProjectListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Project> GraphqlBackend::get_project(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Project> GraphqlBackend::create_project(const NewProject&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Project> GraphqlBackend::update_project(const std::string&, const ProjectChanges&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
