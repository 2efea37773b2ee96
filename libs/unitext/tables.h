// The character data the properties and lower-casing answer from. The
// definitions are written at build time by gen/make_tables.cpp from the ICU
// the program is built against, so that no run loads ICU.
#pragma once

#include <cstdint>
#include <span>

namespace unitext::tables {

// General category, one entry a run of code points sharing it, ascending:
// (first code point << kCategoryBits) | category.
inline constexpr int kCategoryBits = 5;
extern const std::span<const std::uint32_t> kCategoryRuns;

// Binary properties as ascending boundaries, where the property switches on
// or off: a code point has it when an odd number of boundaries is <= it.
extern const std::span<const std::uint32_t> kWhiteSpace;
extern const std::span<const std::uint32_t> kAlphabetic;
extern const std::span<const std::uint32_t> kGraphemeExtend;
extern const std::span<const std::uint32_t> kCased;
extern const std::span<const std::uint32_t> kCaseIgnorable;

// Lower-case mappings to a single code point: `count` code points from
// `first` on, every `step`th one, each mapping to itself plus `delta`
// (upper and lower case often alternate, hence the step). Ascending.
struct LowerRun {
    std::uint32_t first;
    std::uint16_t count;
    std::uint16_t step;
    std::int32_t delta;
};
extern const std::span<const LowerRun> kLowerRuns;

// The few code points whose lower case is more than one code point, in
// UTF-8. Ascending.
struct LowerExpansion {
    std::uint32_t code_point;
    const char* lower;
};
extern const std::span<const LowerExpansion> kLowerExpansions;

}  // namespace unitext::tables
