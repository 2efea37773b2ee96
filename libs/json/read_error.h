// The one failure result of every strict JSON reader.
#pragma once

#include <cstddef>
#include <string>

namespace strictjson {

struct ReadError {
    std::string message;
    std::size_t line = 0;    // counted from 1; 0 when the error has no position
    std::size_t column = 0;  // bytes of its line before the position; 0 without one

    // "{message} at line {line} column {column}", or the message alone when
    // the error has no position.
    std::string display() const;

    bool operator==(const ReadError&) const = default;
};

}  // namespace strictjson
