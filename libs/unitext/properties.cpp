/*
 * Answers category and binary-property questions by binary search in the build-time tables.
 * Categories come from packed runs, and binary properties from boundary lists, where parity says
 * whether a code point lies inside. A value outside the code space gets unassigned or false before
 * any table is read.
 */
#include "unitext/properties.h"

#include <algorithm>
#include <span>

#include "unitext/tables.h"

namespace unitext {

namespace {

constexpr CodePoint kCodePointEnd = 0x110000;

bool in_code_space(CodePoint c) {
    return c >= 0 && c < kCodePointEnd;
}

bool within(std::span<const std::uint32_t> boundaries, CodePoint c) {
    const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), static_cast<std::uint32_t>(c));
    // With boundaries {0x20, 0x21}, 0x20 has one boundary at or below it, so it has the property,
    // and 0x21 has two, so it does not.
    return (after - boundaries.begin()) % 2 == 1;
}

std::span<const std::uint32_t> boundaries_of(Property property) {
    switch (property) {
        case Property::white_space:
            return tables::kWhiteSpace;
        case Property::alphabetic:
            return tables::kAlphabetic;
        case Property::grapheme_extend:
            return tables::kGraphemeExtend;
        case Property::cased:
            return tables::kCased;
        case Property::case_ignorable:
            return tables::kCaseIgnorable;
    }
    // For a value outside the enum this is an empty span, in which no code point has the property.
    return {};
}

}  // namespace

Category general_category(CodePoint c) {
    if (!in_code_space(c)) return Category::unassigned;
    constexpr std::uint32_t kMask = (1u << tables::kCategoryBits) - 1;
    // The last run starting at or before c; the first run starts at 0.
    const auto runs = tables::kCategoryRuns;
    // Filling the low bits with the mask puts c's key after its own run's entry, whatever that
    // run's category is, so after - 1 is that run.
    const auto after = std::upper_bound(runs.begin(), runs.end(),
                                        (static_cast<std::uint32_t>(c) << tables::kCategoryBits) | kMask);
    return static_cast<Category>(*(after - 1) & kMask);
}

bool has_property(CodePoint c, Property property) {
    return in_code_space(c) && within(boundaries_of(property), c);
}

bool is_alphanumeric_beyond_ascii(CodePoint c) {
    if (has_property(c, Property::alphabetic)) return true;
    const Category category = general_category(c);
    return category == Category::decimal_number || category == Category::letter_number ||
           category == Category::other_number;
}

}  // namespace unitext
