// What the text reader and the value reader share: their internal failure
// value, the numbers they find, and how a found value is stored into a
// field of a shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "strictjson/read_error.h"
#include "strictjson/shape.h"

// Returns the failure of an expected value from the enclosing function. The
// expected is bound by reference, so a successful one is not copied.
#define STRICTJSON_TRY(...)                                        \
    if (auto&& sj_result = (__VA_ARGS__); !sj_result) [[unlikely]] \
    return std::unexpected(std::move(sj_result.error()))

namespace strictjson::detail {

// A failure on its way out. Record-level failures arise before their
// position is known (`at` unset); the record's reader places them once it
// has closed the record's bracket or brace.
inline constexpr std::size_t kUnplaced = std::numeric_limits<std::size_t>::max();
struct Fail {
    std::string message;
    std::size_t at = kUnplaced;
    std::size_t quoted_begin = 0;  // as in ReadError
    std::size_t quoted_end = 0;
};
using Status = std::expected<void, Fail>;

inline std::unexpected<Fail> fail(std::string message, std::size_t at = kUnplaced) {
    return std::unexpected(Fail{std::move(message), at});
}

// "invalid type: {found}, expected {expected}", marking where it quotes a
// string found in the input (`found_is_string`).
std::unexpected<Fail> wrong_type_fail(std::string_view found, bool found_is_string, std::string_view expected,
                                      std::size_t at = kUnplaced);

// The public error of a failure placed at line and column.
ReadError read_error_of(Fail&& fail, std::size_t line, std::size_t column);

struct Number {
    enum class Tag : std::uint8_t { Unsigned, Signed, Float } tag = Tag::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
};

std::string found_number(const Number& number);

// The expected text of a field's kind ("a string", "i32", "struct Team"...).
std::string expected_of(const FieldSpec& field);

// The storage of a plain field, emplacing its optional when it is nullable.
template <class T>
T& storage(const FieldSpec& field, void* slot) {
    if (field.nullable) return static_cast<std::optional<T>*>(slot)->emplace();
    return *static_cast<T*>(slot);
}

// Stores a number into a field of a number kind, or says why it does not fit.
Status store_number(const FieldSpec& field, const Number& number, void* slot);

// "missing field" for the first required field, in declared order, whose
// bit in `seen` is not set.
Status require_present(const Shape& shape, std::uint64_t seen);

}  // namespace strictjson::detail
