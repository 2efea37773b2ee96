#include "records/linearctl_config.h"

#include "json/shape.h"
#include "json/text_reader.h"
#include "records/json_tokens.h"
#include "records/writer.h"

namespace vl::records {

namespace {

using strictjson::FieldSpec;
using strictjson::member_field;
using strictjson::Presence;
using strictjson::Shape;

constexpr FieldSpec kProfileFields[] = {
    member_field<&LinearctlProfile::apiKey>("apiKey", Presence::Optional),
};
constexpr Shape kProfileShape{"LinearctlProfile", kProfileFields};

constexpr FieldSpec kConfigFields[] = {
    member_field<&LinearctlConfig::currentKey>("currentKey", Presence::Optional),
    member_field<&LinearctlConfig::profiles>("profiles", Presence::Defaulted, &kProfileShape),
    member_field<&LinearctlConfig::defaultProfile>("defaultProfile", Presence::Optional),
};
constexpr Shape kConfigShape{"LinearctlConfig", kConfigFields};

// Calls f(key, value text) for each member of the object that opens at
// json[open], in text order. Only ever given text that was read strictly.
template <class F>
void for_each_member(std::string_view json, std::size_t open, F&& f) {
    std::size_t pos = skip_json_white_space(json, open + 1);
    while (pos < json.size() && json[pos] == '"') {
        const std::size_t key_end = string_token_end(json, pos);
        // Keys may be written with escapes; the strict reader decodes them the same way.
        auto key = strictjson::parse_json(json.substr(pos, key_end - pos));
        pos = skip_json_white_space(json, key_end);
        if (pos >= json.size() || json[pos] != ':') return;
        pos = skip_json_white_space(json, pos + 1);
        const std::size_t value_end = value_token_end(json, pos);
        if (key && key->is_string()) f(key->get_ref<const std::string&>(), json.substr(pos, value_end - pos));
        pos = skip_json_white_space(json, value_end);
        if (pos < json.size() && json[pos] == ',') pos = skip_json_white_space(json, pos + 1);
    }
}

bool opens_object(std::string_view json) {
    return !json.empty() && json.front() == '{';
}

// The strict reading drops what it does not know; a second walk over the
// accepted text picks those members up again so that a rewrite keeps them.
void keep_other_members(std::string_view text, LinearctlConfig& config) {
    const std::size_t start = skip_json_white_space(text, 0);
    if (!opens_object(text.substr(start))) return;  // the array form has no room for them
    for_each_member(text, start, [&](const std::string& key, std::string_view value) {
        if (key == "currentKey" || key == "defaultProfile") return;
        if (key != "profiles") {
            config.other_members.push_back({key, std::string(value)});
            return;
        }
        if (!opens_object(value)) return;
        for_each_member(value, 0, [&](const std::string& name, std::string_view profile_text) {
            // A repeated name: the later profile replaced the earlier one, kept members included.
            std::vector<KeptMember> kept;
            if (opens_object(profile_text)) {
                for_each_member(profile_text, 0,
                                [&](const std::string& member, std::string_view member_text) {
                                    if (member != "apiKey")
                                        kept.push_back({member, std::string(member_text)});
                                });
            }
            if (auto found = config.profiles.find(name); found != config.profiles.end()) {
                found->second.other_members = std::move(kept);
            }
        });
    });
}

void write_kept(PrettyWriter& w, const std::vector<KeptMember>& members) {
    for (const KeptMember& member : members) {
        w.key(member.key);
        w.raw_value(member.json);
    }
}

}  // namespace

std::expected<LinearctlConfig, JsonReadError> parse_linearctl_config(std::string_view text) {
    auto config =
        strictjson::read_text_as<LinearctlConfig>(text, strictjson::root_of<LinearctlConfig>(&kConfigShape));
    if (config) keep_other_members(text, *config);
    return config;
}

std::string write_linearctl_config(const LinearctlConfig& config) {
    PrettyWriter w;
    w.begin_object();
    w.key("currentKey");
    write_field_value(w, config.currentKey);
    w.key("profiles");
    w.begin_object();
    for (const auto& [name, profile] : config.profiles) {
        w.key(name);
        w.begin_object();
        w.key("apiKey");
        write_field_value(w, profile.apiKey);
        write_kept(w, profile.other_members);
        w.end_object();
    }
    w.end_object();
    w.key("defaultProfile");
    write_field_value(w, config.defaultProfile);
    write_kept(w, config.other_members);
    w.end_object();
    return std::move(w).take();
}

}  // namespace vl::records
