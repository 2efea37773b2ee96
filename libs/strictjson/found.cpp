/*
 * Writes what the strict readers put into messages: found numbers, strings and booleans, and the
 * fixed templates built around them. Floats come out in a shortest round-trip form. Strings are
 * quoted, with invisible or ill-formed characters shown as escapes.
 */
#include "strictjson/found.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "unitext/code_points.h"
#include "unitext/properties.h"
#include "unitext/text.h"

namespace strictjson {

std::string format_float(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits, taken apart into sign, digits and the
    // power of ten of the first digit.
    char buf[64];
    // to_chars in scientific form without a precision gives the shortest digits that read back as
    // the same double, e.g. `1.2345e+02` for 123.45.
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const bool negative = sci.front() == '-';
    const auto e_at = sci.find('e');
    std::string digits;
    // Keeps the digits between the sign and the `e`, dropping the point: `12345`.
    for (char c : sci.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    // atoi accepts the `+02` exponent, giving a power of 2.
    const int power = std::atoi(std::string(sci.substr(e_at + 1)).c_str());

    std::string out = negative ? "-" : "";
    // 123.45 has power 2, so whole is 3 and it prints `123.45`. 2.0 gives digits `2`, padded to
    // `2.0`. 0.00001 has power -5 and gets `0.` plus four zeros before the `1`.
    if (power >= -5 && power <= 15) {
        if (power < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-power - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(power) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        }
        return out;
    }
    // Outside -5..15 the exponent loses its padding, so `1.5e-07` is written `1.5e-7`.
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += power < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(power));
    return out;
}

namespace {

bool shown_as_escape(unitext::CodePoint c) {
    if (c == U' ') return false;
    // Space and printable ASCII are shown as they are; every other code point goes by its Unicode
    // category.
    if (c < 0x7F && c > 0x20) return false;
    using enum unitext::Category;
    switch (unitext::general_category(c)) {
        case control:
        case format:
        case surrogate:
        case private_use:
        case unassigned:
        case line_separator:
        case paragraph_separator:
        case space_separator:
            return true;
        default:
            // Any other category is escaped only when its character extends the grapheme before
            // it.
            return unitext::has_property(c, unitext::Property::grapheme_extend);
    }
}

}  // namespace

std::string quote_string(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // next_code_point advances i past the code point's bytes, so start..i is its original
        // encoding.
        const unitext::CodePoint cp = unitext::next_code_point(text, i);
        switch (cp) {
            case U'"':
                out += "\\\"";
                // Inside the switch, continue moves on to the next code point and skips the checks
                // below.
                continue;
            case U'\\':
                out += "\\\\";
                continue;
            case U'\t':
                out += "\\t";
                continue;
            case U'\r':
                out += "\\r";
                continue;
            case U'\n':
                out += "\\n";
                continue;
            case U'\0':
                out += "\\0";
                continue;
            default:
                break;
        }
        if (cp == unitext::kIllFormed) {
            out += "\\u{fffd}";
        } else if (shown_as_escape(cp)) {
            unitext::append_code_point_escape(out, cp);
        } else {
            // Visible characters are copied as their own bytes rather than re-encoded.
            out.append(text.substr(start, i - start));
        }
    }
    out += '"';
    return out;
}

std::string found_integer(std::uint64_t value) {
    return "integer `" + std::to_string(value) + "`";
}
std::string found_integer(std::int64_t value) {
    return "integer `" + std::to_string(value) + "`";
}
std::string found_float(double value) {
    return "floating point `" + format_float(value) + "`";
}
std::string found_string(std::string_view text) {
    // wrong_type_fail relies on this prefix coming first when it locates the quoted span.
    return std::string(kFoundStringPrefix) + quote_string(text);
}
std::string found_bool(bool value) {
    return value ? "boolean `true`" : "boolean `false`";
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}
std::string invalid_value(std::string_view found, std::string_view expected) {
    return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}
std::string invalid_length(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}
std::string missing_field(std::string_view key) {
    return "missing field `" + std::string(key) + "`";
}
std::string duplicate_field(std::string_view key) {
    return "duplicate field `" + std::string(key) + "`";
}

std::string struct_expected(std::string_view name) {
    return "struct " + std::string(name);
}
std::string struct_with_elements(std::string_view name, std::size_t count) {
    // Singular only for a count of exactly 1, so 0 reads `0 elements`.
    return "struct " + std::string(name) + " with " + std::to_string(count) +
           (count == 1 ? " element" : " elements");
}

}  // namespace strictjson
