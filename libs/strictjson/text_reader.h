// Strict reading of JSON text: one value of any kind into a generic value,
// or a target described by a shape. Every error carries its line and column.
#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string_view>

#include "strictjson/read_error.h"
#include "strictjson/shape.h"

namespace strictjson {

// The whole text as one generic value: numbers as unsigned, signed or float
// 64-bit values, objects with their keys sorted, a repeated key keeping its
// last value. Nesting is limited to 127 levels.
std::expected<nlohmann::json, ReadError> parse_json(std::string_view text);

// How the values under keys a record does not know are read.
enum class Skipped : std::uint8_t {
    Scanned,  // checked for syntax only
    // held to every rule of parse_json (strings decoded and well-formed,
    // numbers within range, nesting counted), so that a text this reads
    // whole is one that parse_json takes too; members kept through
    // Shape::others are still only scanned
    Parsed,
};

// The whole text as the target that `root` describes (see root_of), written
// through root.slot(target). On failure the target may hold part of the
// text; callers read into a fresh value and drop it then.
std::expected<void, ReadError> read_text(std::string_view text, const FieldSpec& root, void* target,
                                         Skipped skipped = Skipped::Scanned);

// Typed convenience: a fresh T read from the text.
template <class T>
std::expected<T, ReadError> read_text_as(std::string_view text, const FieldSpec& root,
                                         Skipped skipped = Skipped::Scanned) {
    T out{};
    if (auto done = read_text(text, root, &out, skipped); !done)
        return std::unexpected(std::move(done.error()));
    return out;
}

// Line and column of byte offset p in text: the line counts the line feeds
// before p, the column the bytes after the last of them.
ReadError error_at(std::string_view text, std::string message, std::size_t p);

}  // namespace strictjson
