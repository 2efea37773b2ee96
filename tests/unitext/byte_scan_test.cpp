#include "unitext/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace unitext {
namespace {

constexpr StopBytes kJsonString{.controls = true, .non_ascii = true, .exact = {'"', '\\'}, .exact_count = 2};
constexpr StopBytes kControlsAndExact{.controls = true, .exact = {'\x7F', '\xC2'}, .exact_count = 2};
constexpr StopBytes kNonAsciiOnly{.non_ascii = true};
constexpr StopBytes kExactOnly{.exact = {'\0', ' ', '\xFF'}, .exact_count = 3};

// The first stop a byte at a time, the way the scan must agree with.
std::size_t reference(const StopBytes& stops, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (stops.stops_at(text[i])) return i;
    return text.size();
}

template <StopBytes S>
void expect_agrees_everywhere() {
    // Lengths that end inside, at and past a sixteen-byte block and an
    // eight-byte word; every byte value at every place, on fillers next to
    // the stops' values (where a borrow between bytes would show), with a
    // second stop after it or not.
    for (const char filler : {'a', '\x21', '\x5D'}) {
        for (std::size_t size = 0; size <= 41; ++size) {
            std::string text(size, filler);
            for (std::size_t at = 0; at <= size; ++at) {
                for (int value = 0; value < 256; ++value) {
                    for (const bool second : {false, true}) {
                        if (at < size) text[at] = static_cast<char>(value);
                        if (second && at + 1 < size) text[at + 1] = '\x01';
                        ASSERT_EQ(find_stop<S>(text, 0), reference(S, text))
                            << "size " << size << " at " << at << " value " << value << " filler "
                            << int(filler);
                        text.assign(size, filler);
                    }
                }
            }
        }
    }
}

TEST(FindStop, AgreesWithAByteAtATimeScanForEveryByteAtEveryPlace) {
    expect_agrees_everywhere<kJsonString>();
    expect_agrees_everywhere<kControlsAndExact>();
    expect_agrees_everywhere<kNonAsciiOnly>();
    expect_agrees_everywhere<kExactOnly>();
}

TEST(FindStop, LooksOnlyInsideItsRange) {
    // Stops on both sides of the range, none in it: the end comes back.
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string text = "\"" + std::string(size, 'x') + "\"";
        const char* begin = text.data() + 1;
        EXPECT_EQ(find_stop<kJsonString>(begin, begin + size), begin + size) << size;
        EXPECT_EQ(find_stop<kJsonString>(text, 1), 1 + size) << size;
    }
}

TEST(FindStop, StartsWhereAskedInAText) {
    const std::string text = std::string(20, '"') + std::string(30, 'a') + "\\";
    EXPECT_EQ(find_stop<kJsonString>(text, 0), 0u);
    EXPECT_EQ(find_stop<kJsonString>(text, 19), 19u);
    EXPECT_EQ(find_stop<kJsonString>(text, 20), 50u);
    EXPECT_EQ(find_stop<kJsonString>(text, 51), 51u);
}

}  // namespace
}  // namespace unitext
