/*
 * Formats a reader failure, adding its position only when one is known.
 */
#include "json/read_error.h"

namespace strictjson {

std::string ReadError::display() const {
    if (line == 0) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace strictjson
