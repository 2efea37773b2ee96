#include "unicode/text.h"

#include <cstdint>

#include "unicode/code_points.h"
#include "unicode/properties.h"

namespace unicode {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_ascii(char byte) {
    return static_cast<std::uint8_t>(byte) < 0x80;
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII are copied whole; only the rest needs decoding.
        std::size_t run = i;
        while (run < text.size() && is_ascii(text[run])) ++run;
        valid.append(text.substr(i, run - i));
        if (run == text.size()) break;
        i = run;
        const std::size_t start = i;
        const bool well_formed = next_code_point(text, i) != kIllFormed;
        valid.append(well_formed ? text.substr(start, i - start) : kReplacement);
    }
    return valid;
}

std::string_view trim_white_space(std::string_view text) {
    // One pass forward: the first and the last character that is not white
    // space bound the result.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const CodePoint c = next_code_point(text, i);
        if (c == kIllFormed || !has_property(c, Property::white_space)) {
            if (begin == text.size()) begin = start;
            end = i;
        }
    }
    return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

}  // namespace unicode
