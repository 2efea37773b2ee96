#include "unitext/lower_case.h"

#include <algorithm>
#include <vector>

#include "unitext/code_points.h"
#include "unitext/icu_library.h"

namespace unicode {

namespace {

constexpr CodePoint kReplacementCharacter = 0xFFFD;

bool is_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<UChar> to_utf16(std::string_view text) {
    std::vector<UChar> units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        CodePoint c = next_code_point(text, i);
        if (c == kIllFormed) c = kReplacementCharacter;
        if (c >= 0x10000) {
            units.push_back(static_cast<UChar>(0xD7C0 + (c >> 10)));
            units.push_back(static_cast<UChar>(0xDC00 | (c & 0x3FF)));
        } else {
            units.push_back(static_cast<UChar>(c));
        }
    }
    return units;
}

std::string to_utf8(const std::vector<UChar>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        CodePoint c = units[i];
        const bool lead = c >= 0xD800 && c < 0xDC00;
        if (lead && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacementCharacter;
        }
        append_code_point(out, c);
    }
    return out;
}

}  // namespace

std::string to_lower(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    const std::vector<UChar> source = to_utf16(text);
    // Lower-casing rarely grows a text; when it does, ICU says by how much.
    std::vector<UChar> lowered(source.size() + 16);
    UErrorCode error = U_ZERO_ERROR;
    const auto lower = process_icu().str_to_lower;
    int32_t length = lower(lowered.data(), static_cast<int32_t>(lowered.size()), source.data(),
                           static_cast<int32_t>(source.size()), "", &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        lowered.resize(static_cast<std::size_t>(length));
        error = U_ZERO_ERROR;
        length =
            lower(lowered.data(), length, source.data(), static_cast<int32_t>(source.size()), "", &error);
    }
    if (U_FAILURE(error)) return std::string(text);
    lowered.resize(static_cast<std::size_t>(length));
    return to_utf8(lowered);
}

}  // namespace unicode
