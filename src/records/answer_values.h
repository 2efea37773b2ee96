// Reading single values out of the JSON that Linear or lc answered, in one
// way for both backends: a step that finds nothing gives nothing, whatever
// the value holds, and nothing ever throws.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "records/records.h"

namespace vl::records {

// Reads by JSON pointer ("/teams/nodes/0/key": a number step indexes an
// array): a step that finds no member, no element or no container gives
// nothing.
const nlohmann::json* value_at(const nlohmann::json& value, std::string_view pointer);
// The text at the pointer when it is a JSON string, else nothing.
OptText text_at(const nlohmann::json& value, std::string_view pointer);
// The value at the pointer unless it is missing or null: the record of a
// get answer, where null means nobody has that id.
const nlohmann::json* record_at(const nlohmann::json& value, std::string_view pointer);
// The array at the pointer, or nothing when it is missing or not an array.
const nlohmann::json::array_t* array_at(const nlohmann::json& value, std::string_view pointer);

// Linear's priority: an integer within the signed 64-bit range cut to its
// low 32 bits; anything else (a fraction, an exponent, a larger integer, a
// text, nothing) is 0.
std::int32_t priority_of(const nlohmann::json* value);

}  // namespace vl::records
