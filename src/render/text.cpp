#include "render/text.h"

namespace vl::render {
namespace {

// A character starts at the first byte and at every byte that is not a
// continuation byte (10xxxxxx).
bool starts_char(std::string_view text, std::size_t i) {
    return i == 0 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

// Byte length of the first n characters of text (the whole text when shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (starts_char(text, i) && seen++ == n) return i;
    }
    return text.size();
}

}  // namespace

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) count += starts_char(text, i);
    return count;
}

std::string truncate_chars(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, prefix_bytes(text, n)));
}

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    const std::size_t chars = char_count(text);
    if (chars < width) out.append(width - chars, ' ');
}

}  // namespace vl::render
