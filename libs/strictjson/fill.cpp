/*
 * Turns values the strict readers found into stored fields or into failures. It looks up fields by
 * key, checks that numbers fit a field's kind before storing them, and reports required fields
 * left unseen. It builds the Fail values, with their quoted spans, that read_error_of turns into a
 * placed ReadError.
 */
#include "strictjson/fill.h"

#include "strictjson/found.h"

namespace strictjson {

// A linear scan in declared order; the first field whose key matches wins, and an unknown key
// gives nullopt.
std::optional<std::size_t> field_index(const Shape& shape, std::string_view key) {
    for (std::size_t i = 0; i < shape.fields.size(); ++i)
        if (shape.fields[i].key == key) return i;
    return std::nullopt;
}

}  // namespace strictjson

namespace strictjson::detail {

std::unexpected<Fail> wrong_type_fail(std::string_view found, bool found_is_string, std::string_view expected,
                                      std::size_t at) {
    Fail failure{invalid_type(found, expected), at};
    // Only a `found` built by found_string carries a quoted part. With found `string "ab"` (11
    // bytes), the message is `invalid type: string "ab", expected u8`, and find gives 14, so
    // quoted_begin is 21 (the opening quote) and quoted_end is 21 + 11 - 7 = 25, just past the
    // closing one.
    if (found_is_string) {
        // The message begins with its fixed head, so the first `found` in it is the one put there.
        failure.quoted_begin = failure.message.find(found) + kFoundStringPrefix.size();
        failure.quoted_end = failure.quoted_begin + found.size() - kFoundStringPrefix.size();
    }
    return std::unexpected(std::move(failure));
}

// The quoted span was measured against this same message, which is moved over unchanged, so it
// stays valid.
ReadError read_error_of(Fail&& fail, std::size_t line, std::size_t column) {
    return ReadError{std::move(fail.message), line, column, fail.quoted_begin, fail.quoted_end};
}

std::string found_number(const Number& number) {
    switch (number.tag) {
        case Number::Tag::Unsigned:
            return found_integer(number.u);
        case Number::Tag::Signed:
            return found_integer(number.i);
        case Number::Tag::Float:
            break;
    }
    return found_float(number.f);
}

std::string expected_of(const FieldSpec& field) {
    switch (field.kind) {
        case Kind::Text:
            return "a string";
        case Kind::Bool:
            return "a boolean";
        case Kind::I32:
            return "i32";
        case Kind::U8:
            return "u8";
        case Kind::U64:
            return "u64";
        case Kind::F64:
            return "f64";
        case Kind::TextList:
        case Kind::RecordList:
            return "a sequence";
        case Kind::RecordMap:
            return "a map";
        case Kind::Record:
            break;
    }
    // Only a Record reaches here, named by its shape, e.g. `struct Team`.
    return struct_expected(field.shape->name);
}

Status require_present(const Shape& shape, std::uint64_t seen) {
    // Field k's presence is bit k of `seen`; the scan stops at the first required field whose bit
    // is clear.
    for (std::size_t k = 0; k < shape.fields.size(); ++k)
        if (shape.fields[k].presence == Presence::Required && !(seen & (std::uint64_t{1} << k)))
            return fail(missing_field(shape.fields[k].key));
    return {};
}

namespace {

// An integer kind takes any integer within [low, high]; a float is a type
// error, an integer outside the range a value error.
template <class T>
Status store_integer(const FieldSpec& field, const Number& number, void* slot) {
    constexpr auto low = std::numeric_limits<T>::min();
    constexpr auto high = std::numeric_limits<T>::max();
    bool fits = false;
    if (number.tag == Number::Tag::Float)
        return fail(invalid_type(found_float(number.f), expected_of(field)));
    // An unsigned number must not exceed T's maximum. A signed one needs a signed T (low below 0)
    // and a value at or above its minimum. For u8, 300 exceeds 255 and -1 meets a low of 0, so
    // both give `invalid value: integer ..., expected u8`.
    if (number.tag == Number::Tag::Unsigned)
        fits = number.u <= static_cast<std::uint64_t>(high);
    else
        fits = low < 0 && number.i >= static_cast<std::int64_t>(low);
    if (!fits) return fail(invalid_value(found_number(number), expected_of(field)));
    // storage emplaces a nullable field's optional, so nothing is written until the range check
    // has passed.
    storage<T>(field, slot) =
        number.tag == Number::Tag::Unsigned ? static_cast<T>(number.u) : static_cast<T>(number.i);
    return {};
}

}  // namespace

Status store_number(const FieldSpec& field, const Number& number, void* slot) {
    switch (field.kind) {
        case Kind::I32:
            return store_integer<std::int32_t>(field, number, slot);
        case Kind::U8:
            return store_integer<std::uint8_t>(field, number, slot);
        case Kind::U64:
            return store_integer<std::uint64_t>(field, number, slot);
        // F64 takes every number and converts integers to double, so it never fails here.
        case Kind::F64: {
            double& out = storage<double>(field, slot);
            switch (number.tag) {
                case Number::Tag::Unsigned:
                    out = static_cast<double>(number.u);
                    break;
                case Number::Tag::Signed:
                    out = static_cast<double>(number.i);
                    break;
                case Number::Tag::Float:
                    out = number.f;
                    break;
            }
            return {};
        }
        default:
            break;
    }
    // Any other kind, such as Text or Record, reports the number itself as a type error.
    return fail(invalid_type(found_number(number), expected_of(field)));
}

}  // namespace strictjson::detail
