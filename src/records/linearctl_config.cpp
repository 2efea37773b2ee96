/*
 * Maps the config file through two strictjson shapes: the profile shape sits inside the config
 * shape under "profiles", and each sends the members it does not name into other_members. Writing
 * lays out the known members in a fixed order, then replays each kept member's key and raw value,
 * so reading and then writing keeps what this program does not model.
 */
#include "records/linearctl_config.h"

#include "records/writer.h"
#include "strictjson/shape.h"
#include "strictjson/text_reader.h"

namespace vl::records {

namespace {

using strictjson::FieldSpec;
using strictjson::member_field;
using strictjson::Presence;
using strictjson::Shape;

constexpr FieldSpec kProfileFields[] = {
    member_field<&LinearctlProfile::apiKey>("apiKey", Presence::Optional),
};
constexpr Shape kProfileShape{"LinearctlProfile", kProfileFields,
                              strictjson::kept_members<&LinearctlProfile::other_members>()};

// Only profiles carries a nested shape: each value of the map is read as a LinearctlProfile
// through kProfileShape.
constexpr FieldSpec kConfigFields[] = {
    member_field<&LinearctlConfig::currentKey>("currentKey", Presence::Optional),
    member_field<&LinearctlConfig::profiles>("profiles", Presence::Defaulted, &kProfileShape),
    member_field<&LinearctlConfig::defaultProfile>("defaultProfile", Presence::Optional),
};
constexpr Shape kConfigShape{"LinearctlConfig", kConfigFields,
                             strictjson::kept_members<&LinearctlConfig::other_members>()};

// Appends the kept members after the known ones, in stored order, passing each value to raw_value
// as it was held.
void write_kept(PrettyWriter& w, const std::vector<KeptMember>& members) {
    for (const KeptMember& member : members) {
        w.key(member.key);
        w.raw_value(member.value);
    }
}

}  // namespace

std::expected<LinearctlConfig, JsonReadError> parse_linearctl_config(std::string_view text) {
    // The reading keeps the members it does not know, so a rewrite has them.
    return strictjson::read_text_as<LinearctlConfig>(text,
                                                     strictjson::root_of<LinearctlConfig>(&kConfigShape));
}

std::string write_linearctl_config(const LinearctlConfig& config) {
    PrettyWriter w;
    w.begin_object();
    w.key("currentKey");
    write_field_value(w, config.currentKey);
    w.key("profiles");
    w.begin_object();
    // profiles is a std::map, so profiles are written in key order, not in the order the file had
    // them.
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
