// The value readers behind ValueParser. Their refusal reasons are the texts
// users see after "invalid value '...' for '...': ".
#include <cstdlib>
#include <limits>
#include <string>

#include "cmdline/command.h"
#include "cmdline/text.h"
#include "unitext/ascii.h"
#include "unitext/code_points.h"

namespace cmdline {

namespace {

// read_i64 returns the integer reasons and read_f64 the float ones.
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";
constexpr std::string_view kInvalidFloat = "invalid float literal";
constexpr std::string_view kEmptyFloat = "cannot parse float from empty string";

// Builds an Invalid error that carries the word and the reason, with no list of possible values.
ValueError invalid(std::string_view word, std::string_view reason) {
    return {ValueError::Kind::Invalid, std::string(word), std::string(reason), {}};
}

// Only the ASCII digits '0' to '9' count.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the digits one by one, so that a number that overflows before a
// stray character is reported as too large, as the usual integer readers do.
std::expected<std::int64_t, std::string_view> read_i64(std::string_view word) {
    // An empty word and a lone sign get different reasons: "" is an empty string, while "-" or "+"
    // alone is an invalid digit.
    if (word.empty()) return std::unexpected(kEmptyInteger);
    bool negative = false;
    std::string_view digits = word;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
        if (digits.empty()) return std::unexpected(kInvalidDigit);
    }
    std::int64_t value = 0;
    for (char c : digits) {
        // A sign is accepted only in front, so "+-5" fails here with an invalid digit.
        if (!is_digit(c)) return std::unexpected(kInvalidDigit);
        const int d = c - '0';
        // Negative numbers are built downward from zero, so the minimum, one larger in size than
        // the maximum, is reached without overflow. Example "-9223372036854775808": at the last
        // digit value is -922337203685477580 and (min + 8) / 10 equals it, so the step is allowed.
        // On the positive side "9223372036854775808" fails, because (max - 8) / 10 is
        // 922337203685477579.
        if (negative) {
            if (value < (std::numeric_limits<std::int64_t>::min() + d) / 10)
                return std::unexpected(kTooSmall);
            value = value * 10 - d;
        } else {
            if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10)
                return std::unexpected(kTooLarge);
            value = value * 10 + d;
        }
    }
    return value;
}

// sign? (digits ("." digits?)? | "." digits) ([eE] sign? digits)?, or
// inf / infinity / nan in any case; nothing else (no hex, no separators).
bool is_float_literal(std::string_view s) {
    // The sign is dropped first, so "-inf" and "+NaN" are accepted too.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (unitext::equal_ignoring_ascii_case(s, "inf") || unitext::equal_ignoring_ascii_case(s, "infinity") ||
        unitext::equal_ignoring_ascii_case(s, "nan")) {
        return true;
    }
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return false;
    // An exponent needs at least one digit, so "1e" and "1e+" fail.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    // Anything left over, such as a space or the x in "1.5x", fails.
    return i == s.size();
}

std::expected<double, std::string_view> read_f64(std::string_view word) {
    if (word.empty()) return std::unexpected(kEmptyFloat);
    if (!is_float_literal(word)) return std::unexpected(kInvalidFloat);
    // The grammar is checked above, so strtod (C locale: the program never
    // changes it) only converts; it rounds overflow to infinity as wanted.
    const std::string copy(word);
    // The copy gives strtod a terminated string, which the view need not provide.
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

// The parser's kind selects the reader. Each failure is returned as a ValueError, and the caller
// turns it into the message users see.
std::expected<Value, ValueError> ValueParser::parse(const Command& command, const Arg& arg,
                                                    std::string_view word) const {
    switch (kind_) {
        case Kind::Text:
            // Text accepts any well-formed UTF-8 word as it stands; a malformed one yields
            // InvalidUtf8 with no word or reason.
            if (!unitext::is_well_formed(word))
                return std::unexpected(ValueError{ValueError::Kind::InvalidUtf8, {}, {}, {}});
            return Value{std::string(word)};
        case Kind::Integer: {
            auto n = read_i64(word);
            if (!n) return std::unexpected(invalid(word, n.error()));
            // Both bounds are inclusive, and the check runs only after the word has been read, so
            // "300" for 0..=255 gives "300 is not in 0..=255". The number is shown as read, so
            // "+007" appears as 7.
            if (*n < min_ || *n > max_) {
                return std::unexpected(invalid(word, std::to_string(*n) + " is not in " +
                                                         std::to_string(min_) +
                                                         "..=" + std::to_string(max_)));
            }
            return Value{*n};
        }
        case Kind::Float: {
            auto x = read_f64(word);
            if (!x) return std::unexpected(invalid(word, x.error()));
            // Floats get no range check; "1e999" gives infinity.
            return Value{*x};
        }
        case Kind::OneOf:
            // The word must match exactly, case included, and the value returned is the index of
            // the first matching entry, not the text.
            for (std::size_t i = 0; i < possible_values_.size(); ++i) {
                if (possible_values_[i] == word) return Value{i};
            }
            return std::unexpected(
                ValueError{word.empty() ? ValueError::Kind::Empty : ValueError::Kind::Invalid,
                           std::string(word),
                           {},
                           possible_values_});
        case Kind::Custom:
            // The custom reader gets the command and the argument as well as the word, and its
            // result is returned unchanged.
            return custom_(command, arg, word);
    }
    // This line runs only when kind_ holds none of the cases above, and the word is then returned
    // as text.
    return Value{std::string(word)};
}

}  // namespace cmdline
