/*
 * Fills a target described by a FieldSpec and its Shape from a parsed nlohmann::json value.
 * read_value hands the root field to read_field, which checks the value's type against the field's
 * kind and either stores a scalar or recurses through read_record for records, lists and maps of
 * records. read_record accepts an array whose elements follow the field order, or an object whose
 * members are matched by key. The same templates run on a mutable value, whose strings are moved
 * out, or on a const one, whose strings are copied. Failures come back as Status and become a
 * ReadError with position 0, 0.
 */
#include "strictjson/value_reader.h"

#include <cassert>
#include <type_traits>

#include "strictjson/fill.h"
#include "strictjson/found.h"
#include "strictjson/release.h"

namespace strictjson {

namespace {

using detail::Number;
using detail::Status;

// The message gets the found value's text and whether it was a string, beside what the field
// expected.
Status wrong_type(const nlohmann::json& value, std::string_view expected) {
    return detail::wrong_type_fail(found_value(value), value.is_string(), expected);
}

// The reading runs on the value itself, whose strings it moves out, or on
// a value it must leave as it stands, whose strings it copies.
template <class Value>
concept JsonValue = std::is_same_v<std::remove_const_t<Value>, nlohmann::json>;

// The array or object inside `value`, as const as `value` is.
template <class Container, JsonValue Value>
auto& inner(Value& value) {
    // get_ref needs a reference type of matching constness, so only a mutable value yields a
    // container whose strings can be moved out.
    if constexpr (std::is_const_v<Value>)
        return value.template get_ref<const Container&>();
    else
        return value.template get_ref<Container&>();
}

// Declared ahead because read_field and read_record call each other.
template <JsonValue Value>
Status read_record(const Shape& shape, Value& value, void* target);

template <JsonValue Value>
Status read_field(const FieldSpec& f, Value& value, void* slot) {
    // A nullable field given null keeps what the target already holds; a non-nullable one falls
    // through and fails its kind's type check.
    if (f.nullable && value.is_null()) return {};
    switch (f.kind) {
        case Kind::Text:
            if (!value.is_string()) return wrong_type(value, detail::expected_of(f));
            if constexpr (std::is_const_v<Value>)
                detail::storage<std::string>(f, slot) = value.template get_ref<const std::string&>();
            else
                detail::storage<std::string>(f, slot) = std::move(value.template get_ref<std::string&>());
            return {};
        case Kind::Bool:
            if (!value.is_boolean()) return wrong_type(value, detail::expected_of(f));
            detail::storage<bool>(f, slot) = value.template get<bool>();
            return {};
        case Kind::I32:
        case Kind::U8:
        case Kind::U64:
        case Kind::F64: {
            Number n;
            // store_number gets the parser's own form of the number, with the matching member set
            // and the other two zero.
            if (value.is_number_unsigned())
                n = {Number::Tag::Unsigned, value.template get<std::uint64_t>(), 0, 0};
            else if (value.is_number_integer())
                n = {Number::Tag::Signed, 0, value.template get<std::int64_t>(), 0};
            else if (value.is_number_float())
                n = {Number::Tag::Float, 0, 0, value.template get<double>()};
            else
                return wrong_type(value, detail::expected_of(f));
            return detail::store_number(f, n, slot);
        }
        case Kind::TextList: {
            if (!value.is_array()) return wrong_type(value, detail::expected_of(f));
            // Each element is read as an unnamed Text field, and emplace_back appends its slot
            // before the read, so a failing element leaves an empty string at the end of the list.
            static const FieldSpec element{"", Kind::Text};
            auto& list = detail::storage<std::vector<std::string>>(f, slot);
            for (auto& item : inner<nlohmann::json::array_t>(value))
                STRICTJSON_TRY(read_field(element, item, &list.emplace_back()));
            return {};
        }
        case Kind::RecordList:
            if (!value.is_array()) return wrong_type(value, detail::expected_of(f));
            for (auto& item : inner<nlohmann::json::array_t>(value))
                STRICTJSON_TRY(read_record(*f.shape, item, f.add(slot, {})));
            return {};
        case Kind::RecordMap:
            if (!value.is_object()) return wrong_type(value, detail::expected_of(f));
            for (auto& [key, item] : inner<nlohmann::json::object_t>(value)) {
                std::string name = key;
                STRICTJSON_TRY(read_record(*f.shape, item, f.add(slot, std::move(name))));
            }
            return {};
        case Kind::Record:
            break;
    }
    return read_record(*f.shape, value, f.add(slot, {}));
}

template <JsonValue Value>
Status read_record(const Shape& shape, Value& value, void* target) {
    const auto count = shape.fields.size();
    if (value.is_array() && !shape.object_form_only) {
        auto& elements = inner<nlohmann::json::array_t>(value);
        for (std::size_t k = 0; k < count; ++k) {
            const FieldSpec& f = shape.fields[k];
            if (k < elements.size()) {
                STRICTJSON_TRY(read_field(f, elements[k], f.slot(target)));
            } else if (f.presence != Presence::Defaulted) {
                return detail::fail(invalid_length(k, struct_with_elements(shape.name, count)));
            }
        }
        if (elements.size() > count) return detail::fail(invalid_length(elements.size(), kFewerElements));
        return {};
    }
    // In array form element k fills field k, and only Defaulted fields may be left off the end:
    // with three fields, [1,2] fails at k = 2 unless the third is Defaulted, and [1,2,3,4] fails
    // with length 4.
    if (!value.is_object()) return wrong_type(value, struct_expected(shape.name));
    // The object's keys come sorted, so the first wrong member in byte
    // order is the one reported; missing fields only after all members.
    assert(shape.fields.size() <= kMaxFields);
    // One bit per field index, hence the kMaxFields bound; members under unknown keys are passed
    // over, and require_present judges the fields whose bits stay clear.
    std::uint64_t seen = 0;
    for (auto& [key, member] : inner<nlohmann::json::object_t>(value)) {
        const auto index = field_index(shape, key);
        if (!index) continue;
        const FieldSpec& f = shape.fields[*index];
        seen |= std::uint64_t{1} << *index;
        STRICTJSON_TRY(read_field(f, member, f.slot(target)));
    }
    return detail::require_present(shape, seen);
}

}  // namespace

// Arrays, like every other type not listed, are reported as a sequence.
std::string found_value(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return std::string(kFoundNull);
        case nlohmann::json::value_t::boolean:
            return found_bool(value.get<bool>());
        case nlohmann::json::value_t::number_unsigned:
            return found_integer(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_integer:
            return found_integer(value.get<std::int64_t>());
        case nlohmann::json::value_t::number_float:
            return found_float(value.get<double>());
        case nlohmann::json::value_t::string:
            return found_string(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::object:
            return std::string(kFoundMap);
        default:
            break;
    }
    return std::string(kFoundSequence);
}

std::expected<void, ReadError> read_value(nlohmann::json&& value, const FieldSpec& root, void* target) {
    // The value is moved into a local that ReleaseOnExit is bound to for the rest of the call.
    nlohmann::json owned = std::move(value);
    const ReleaseOnExit release_owned(owned);
    if (auto read = read_field(root, owned, root.slot(target)); !read)
        return std::unexpected(detail::read_error_of(std::move(read.error()), 0, 0));
    return {};
}

std::expected<void, ReadError> read_value(const nlohmann::json& value, const FieldSpec& root, void* target) {
    if (auto read = read_field(root, value, root.slot(target)); !read)
        return std::unexpected(detail::read_error_of(std::move(read.error()), 0, 0));
    return {};
}

}  // namespace strictjson
