#include "render/text.h"

#include "records/utf8.h"

namespace vl::render {
namespace {

// Byte length of the first n characters of text (the whole text when it is
// shorter), and how many characters that covers. A stretch of bytes that is
// not UTF-8 counts as one character, as it shows as one replacement mark.
struct Prefix {
    std::size_t bytes = 0;
    std::size_t chars = 0;
};

Prefix prefix(std::string_view text, std::size_t n) {
    Prefix p;
    while (p.bytes < text.size() && p.chars < n) {
        p.bytes +=
            static_cast<unsigned char>(text[p.bytes]) < 0x80 ? 1 : records::utf8_step(text, p.bytes).length;
        ++p.chars;
    }
    return p;
}

}  // namespace

std::size_t char_count(std::string_view text) {
    return prefix(text, text.size()).chars;
}

std::string truncate_chars(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, prefix(text, n).bytes));
}

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    const std::size_t chars = prefix(text, width).chars;
    if (chars < width) out.append(width - chars, ' ');
}

}  // namespace vl::render
