// Strict reading of a shape's target from a generic JSON value: the rules of
// the text reader, with members visited in the sorted order of their keys
// and no positions in the messages.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <utility>

#include "strictjson/read_error.h"
#include "strictjson/shape.h"

namespace strictjson {

// Fills the target that `root` describes from the value, moving its strings
// out. Errors have line 0.
std::expected<void, ReadError> read_value(nlohmann::json&& value, const FieldSpec& root, void* target);

// The same from a value left as it stands: its strings are copied, and
// nothing of it is copied that the target does not take. A value from
// outside may be as large as memory; read it here rather than from a copy.
std::expected<void, ReadError> read_value(const nlohmann::json& value, const FieldSpec& root, void* target);

template <class T, class Value>
std::expected<T, ReadError> read_value_as(Value&& value, const FieldSpec& root) {
    T out{};
    if (auto done = read_value(std::forward<Value>(value), root, &out); !done)
        return std::unexpected(std::move(done.error()));
    return out;
}

// The found-value text of a generic value ("integer `5`", "map", ...).
std::string found_value(const nlohmann::json& value);

}  // namespace strictjson
