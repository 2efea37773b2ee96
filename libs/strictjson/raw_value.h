// A value kept as the text held it, for members a record does not model but
// a rewrite of the file must keep: its bytes, and the tokens the strict
// reading found in them, so that a writer can lay the value out again
// without reading it a second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strictjson {

struct RawToken {
    enum class Kind : std::uint8_t {
        BeginObject,
        EndObject,
        BeginArray,
        EndArray,
        Key,     // an object member's key, quotes and escapes as written
        Scalar,  // a string, number or literal, as written
    };
    Kind kind = Kind::Scalar;
    std::size_t begin = 0;  // in RawValue::text
    std::size_t size = 0;
};

struct RawValue {
    std::string text;              // from the value's first byte to its last
    std::vector<RawToken> tokens;  // in text order; brackets always balance

    std::string_view token_text(const RawToken& token) const {
        return std::string_view(text).substr(token.begin, token.size);
    }

    // The same tokens with the same bytes: white space between the tokens
    // does not count.
    bool operator==(const RawValue& other) const;
};

// A member under a key the record does not know: its decoded key and value.
struct RawMember {
    std::string key;
    RawValue value;
    bool operator==(const RawMember&) const = default;
};

}  // namespace strictjson
