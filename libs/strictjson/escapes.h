// The one-letter escapes of JSON strings, for reading and writing alike.
#pragma once

#include <array>

namespace strictjson {

struct ShortEscape {
    char letter;  // what follows the backslash
    char byte;    // what it stands for
};

inline constexpr std::array<ShortEscape, 8> kShortEscapes = {{
    {'"', '"'},
    {'\\', '\\'},
    {'/', '/'},
    {'b', '\b'},
    {'f', '\f'},
    {'n', '\n'},
    {'r', '\r'},
    {'t', '\t'},
}};

}  // namespace strictjson
