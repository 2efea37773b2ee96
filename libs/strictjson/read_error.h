// The one failure result of every strict JSON reader.
#pragma once

#include <cstddef>
#include <string>

namespace strictjson {

struct ReadError {
    std::string message;
    std::size_t line = 0;    // counted from 1; 0 when the error has no position
    std::size_t column = 0;  // bytes of its line before the position; 0 without one
    // Where `message` quotes a string value taken from the input, from its
    // opening quote to past its closing one; empty when it quotes none. The
    // input may hold a secret, so a caller may have to leave that part out.
    std::size_t quoted_begin = 0;
    std::size_t quoted_end = 0;

    // "{message} at line {line} column {column}", or the message alone when
    // the error has no position.
    std::string display() const;
    // The display less the quoted string value and the space before it:
    // `invalid type: string, expected a map at line 2 column 9`.
    std::string display_without_quoted_value() const;

    // The quoted part is a property of the message, not more of the error.
    bool operator==(const ReadError& other) const {
        return message == other.message && line == other.line && column == other.column;
    }
};

}  // namespace strictjson
