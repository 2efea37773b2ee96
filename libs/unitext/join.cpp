/*
 * Puts the separator only between neighbours, so no words or one word give no separator.
 */
#include "unitext/join.h"

namespace unitext {

std::string join(std::span<const std::string> words, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += separator;
        out += words[i];
    }
    return out;
}

}  // namespace unitext
