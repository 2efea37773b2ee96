// Labels and cycles.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<records::Label>> GraphqlBackend::list_labels(const LabelListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Label> GraphqlBackend::create_label(const NewLabel&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Cycle>> GraphqlBackend::list_cycles(const CycleListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
