// Running lc and reading its answer.
#include "backend/lc/lc_backend.h"

namespace vl::backend::lc {

std::vector<std::string> lc_command(const LcBackend&, std::vector<std::string> words) { return words; }

Result<nlohmann::json> run_lc(const LcBackend&, std::vector<std::string>) { return std::unexpected(records::Unavailable{"not yet implemented"}); }

std::vector<nlohmann::json> list_nodes(nlohmann::json) { return {}; }

}  // namespace vl::backend::lc
