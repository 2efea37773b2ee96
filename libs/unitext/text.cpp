#include "unitext/text.h"

#include <charconv>
#include <cstdint>

#include "unitext/byte_scan.h"
#include "unitext/code_points.h"
#include "unitext/properties.h"

namespace unitext {

namespace {

// Whether a control character to escape starts at text[i]. Bytes suffice: a byte below 0x80 is always a
// character of its own, and C2 followed by 80..9F is always a well-formed U+0080..U+009F, whatever came
// before it, as C2 can never continue an earlier sequence.
bool control_starts_at(std::string_view text, std::size_t i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == '\n' || byte == '\t') return false;
    if (byte == '\r') return i + 1 == text.size() || text[i + 1] != '\n';
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte != 0xC2 || i + 1 == text.size()) return false;
    const auto next = static_cast<std::uint8_t>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F;
}

// The bytes at which a control to escape may start: the C0 controls, DEL,
// and C2, the lead byte of the C1 controls.
constexpr StopBytes kMaybeControl{.controls = true, .exact = {'\x7F', '\xC2'}, .exact_count = 2};

}  // namespace

std::string to_valid_utf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    append_valid_utf8(valid, text);
    return valid;
}

void append_valid_utf8(std::string& out, std::string_view text) {
    std::size_t from = 0;  // start of the well-formed run still to be copied
    for (std::size_t bad = first_ill_formed(text, 0); bad < text.size(); bad = first_ill_formed(text, from)) {
        out.append(text.substr(from, bad - from));
        out.append(kReplacementUtf8);
        from = bad;
        next_code_point(text, from);
    }
    out.append(text.substr(from));
}

void make_valid_utf8(std::string& text) {
    // Checked where it lies; only text that needs a replacement is copied.
    const std::size_t bad = first_ill_formed(text, 0);
    if (bad == text.size()) return;
    std::string valid;
    valid.reserve(text.size() + 2 * kReplacementUtf8.size());
    valid.append(text, 0, bad);
    append_valid_utf8(valid, std::string_view(text).substr(bad));
    text = std::move(valid);
}

std::string_view trim_white_space(std::string_view text) {
    // Only the ends are looked at, however long the text between them.
    auto is_white = [](CodePoint c) { return c != kIllFormed && has_property(c, Property::white_space); };
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white(next_code_point(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // The last character starts at the last byte that is no trail byte:
        // decoding never takes such a byte into an earlier sequence.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && is_trail_byte(text[start])) --start;
        std::size_t next = start;
        if (!is_white(next_code_point(text.substr(0, end), next)) || next != end) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

void append_code_point_escape(std::string& out, CodePoint c) {
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
    out.append("\\u{").append(hex, end).push_back('}');
}

void append_escaped_controls(std::string& out, std::string_view text) {
    std::size_t plain_from = 0;  // start of the run still to be copied as it is
    for (std::size_t i = find_stop<kMaybeControl>(text, 0); i < text.size();
         i = find_stop<kMaybeControl>(text, i)) {
        if (!control_starts_at(text, i)) {
            ++i;
            continue;
        }
        out.append(text.substr(plain_from, i - plain_from));
        append_code_point_escape(out, next_code_point(text, i));
        plain_from = i;
    }
    out.append(text.substr(plain_from));
}

std::string escape_controls(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    append_escaped_controls(shown, text);
    return shown;
}

}  // namespace unitext
