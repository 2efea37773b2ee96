// The outside tool's configuration file, .linearctl/config.json: API keys at
// the top level and in named profiles.
//
// The file belongs to that tool, so a rewrite keeps every member this
// program does not model, at the top level and inside each profile, with its
// value exactly as it stood.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/json_read_error.h"
#include "records/records.h"
#include "strictjson/raw_value.h"

namespace vl::records {

// A member under a key this program does not read: its decoded key and its
// value as the JSON text held it, with the tokens a rewrite lays out again.
using KeptMember = strictjson::RawMember;

struct LinearctlProfile {
    OptText apiKey;
    std::vector<KeptMember> other_members;  // in file order
    bool operator==(const LinearctlProfile&) const = default;
};

struct LinearctlConfig {
    OptText currentKey;
    std::map<std::string, LinearctlProfile> profiles;
    OptText defaultProfile;
    std::vector<KeptMember> other_members;  // in file order
    bool operator==(const LinearctlConfig&) const = default;
};

// Reads the file's whole text strictly; the error carries line and column.
std::expected<LinearctlConfig, JsonReadError> parse_linearctl_config(std::string_view text);

// The file's new text: two-space indent, the three known members always
// (null when unset), kept members after the known ones, no final newline.
std::string write_linearctl_config(const LinearctlConfig& config);

}  // namespace vl::records
