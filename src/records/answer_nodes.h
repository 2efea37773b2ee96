// Issues and comments as both backends' answers nest them ("state": {"name":
// ...}, "createdAt", ...): where each member lies is written here only.
// Two ways in, which give the same records: a node of a generic JSON value,
// and a whole list answer read straight from its text. The second only
// takes the usual answer and declines anything else, which then goes the
// generic way.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace vl::records {

// An issue node. Never fails: a member that is missing or of another JSON
// kind reads as absent, and required texts fall back to "" (see
// answer_values.h for the priority).
Issue issue_from_node(const nlohmann::json& node);
// The same, with `asked` (the reference a get or an update named) standing
// in for a missing id or identifier.
Issue issue_from_node_for(const nlohmann::json& node, std::string_view asked);
// The issue's own members of a node that describes one issue in full, the
// comments left empty; `asked` stands in as above.
IssueDetail issue_detail_from_node(const nlohmann::json& node, std::string_view asked);
// A comment node; `fallback_body` stands in for a body that is not a text.
Comment comment_from_node(const nlohmann::json& node, std::string_view fallback_body);

// The issues of a GraphQL answer's text, the nodes at `pointer` of its
// "data" (such as "/issues/nodes"), as issue_from_node maps them once the
// answer's data has been taken. Nothing when the answer is unusual in
// any way (errors, a data member missing or null, a kind other than the
// usual one anywhere, a repeated member, a text that a generic reading
// would refuse...), so that the generic reading says what it says.
std::optional<std::vector<Issue>> read_issue_nodes_answer(std::string_view text, std::string_view pointer);

// The issues of lc's answer to "issue list" (its whole trimmed output), as
// the strict reading of each element and then its nested shape make them.
// Nothing for an unusual answer, as above.
std::optional<std::vector<Issue>> read_lc_issue_list(std::string_view text);

}  // namespace vl::records
