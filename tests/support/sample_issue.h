// One issue with every field a list row has, for the tests that feed an
// issue through a backend or print one: each assigns what its own case
// changes, and the GraphQL answer node is made from the record, so that the
// two never drift apart.
#pragma once

#include <nlohmann/json.hpp>

#include "records/records.h"

namespace vl::support {

records::Issue sample_issue();

// The issue as a Linear GraphQL answer writes it: nested state, assignee and
// team, null for each field the record lacks.
nlohmann::json issue_node(const records::Issue& issue);

}  // namespace vl::support
