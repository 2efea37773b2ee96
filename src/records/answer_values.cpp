/*
 * Reads single values out of parsed JSON by JSON pointer, never throwing. value_at walks the
 * pointer one step at a time through step_into, which looks up an object member by its unescaped
 * key or an array element by a strict decimal index. text_at, record_at and array_at then keep the
 * found value only when it is of the kind they want, and priority_of narrows an integer to 32
 * bits.
 */
#include "records/answer_values.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace vl::records {

namespace {

using Json = nlohmann::json;

// One pointer step with "~1" and "~0" undone.
std::string unescape_step(std::string_view step) {
    std::string out;
    out.reserve(step.size());
    for (std::size_t i = 0; i < step.size(); ++i) {
        // A "~" followed by anything but 0 or 1, or at the end, is kept as it stands: "a~1b~0"
        // becomes "a/b~", while "~2" stays "~2".
        if (step[i] == '~' && i + 1 < step.size() && (step[i + 1] == '0' || step[i + 1] == '1')) {
            out += step[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            out += step[i];
        }
    }
    return out;
}

// An array index as JSON Pointer writes it: "0", or digits without a
// leading zero.
std::optional<std::size_t> index_of(std::string_view step) {
    // "0" is index 0 but "01" is refused, even though from_chars would read it as 1.
    if (step.empty() || (step.size() > 1 && step.front() == '0')) return std::nullopt;
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(step.data(), step.data() + step.size(), index);
    // A trailing non-digit ("1a") or a number past the range of size_t fails here.
    if (error != std::errc{} || end != step.data() + step.size()) return std::nullopt;
    return index;
}

const Json* step_into(const Json& value, std::string_view step) {
    if (value.is_object()) {
        const auto& object = value.get_ref<const Json::object_t&>();
        // Only object keys are unescaped; an array step must be plain digits.
        const auto found = object.find(unescape_step(step));
        return found == object.end() ? nullptr : &found->second;
    }
    if (value.is_array()) {
        const auto& array = value.get_ref<const Json::array_t&>();
        const auto index = index_of(step);
        return index && *index < array.size() ? &array[*index] : nullptr;
    }
    // A string, number, boolean or null has nothing to step into.
    return nullptr;
}

}  // namespace

const Json* value_at(const Json& value, std::string_view pointer) {
    const Json* at = &value;
    // An empty pointer names the whole value, and the walk stops as soon as a step finds nothing.
    while (!pointer.empty() && at != nullptr) {
        // A pointer that does not start with "/", such as "id", gives nothing rather than being
        // taken as a key.
        if (pointer.front() != '/') return nullptr;
        pointer.remove_prefix(1);
        const auto end = pointer.find('/');
        at = step_into(*at, pointer.substr(0, end));
        // For "/state/name" the first pass takes "state" and leaves "/name"; the second takes
        // "name" and leaves nothing.
        pointer.remove_prefix(end == std::string_view::npos ? pointer.size() : end);
    }
    return at;
}

OptText text_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    if (found == nullptr || !found->is_string()) return std::nullopt;
    return found->get_ref<const Json::string_t&>();
}

const Json* record_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    // JSON null counts the same as a missing member.
    return found == nullptr || found->is_null() ? nullptr : found;
}

const Json::array_t* array_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    return found != nullptr && found->is_array() ? &found->get_ref<const Json::array_t&>() : nullptr;
}

std::int32_t priority_of(const Json* value) {
    if (value == nullptr) return 0;
    std::uint64_t bits = 0;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        // An unsigned value above the signed 64-bit maximum, such as 2^63, gives 0.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
        bits = number;
    } else if (value->is_number_integer()) {
        bits = static_cast<std::uint64_t>(value->get<std::int64_t>());
    } else {
        return 0;
    }
    // Keeps the low 32 bits and reads them as signed: 4294967297 gives 1, 2147483648 gives
    // -2147483648, and -1 stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

}  // namespace vl::records
