// Records built from whatever JSON an outside tool or API hands back.
//
// These never fail: a member that is missing or of the wrong kind leaves its
// field empty (required texts), unset (optional texts) or true (a user's
// active flag), and every field is looked up on its own.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "records/records.h"

namespace vl::records {

Team forgiving_team(const nlohmann::json& value);
User forgiving_user(const nlohmann::json& value);
Label forgiving_label(const nlohmann::json& value);
Project forgiving_project(const nlohmann::json& value);
Document forgiving_document(const nlohmann::json& value);
Attachment forgiving_attachment(const nlohmann::json& value);
WorkflowState forgiving_workflow_state(const nlohmann::json& value);
// Only the top level is read: "team"/"key" or "teamKey", never "team_key".
Cycle forgiving_cycle(const nlohmann::json& value);

}  // namespace vl::records
