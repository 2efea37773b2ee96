#include "unitext/text.h"

#include "unitext/ascii.h"
#include "unitext/code_points.h"
#include "unitext/properties.h"

namespace unitext {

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
        valid.append(well_formed ? text.substr(start, i - start) : kReplacementUtf8);
    }
    return valid;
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

}  // namespace unitext
