#include "unitext/icu_library.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace unicode {
namespace {

// The loaded functions are the very ones the test links, since loading the
// same library again hands back the copy already in the process.
TEST(IcuLibrary, LoadsTheVersionedFunctions) {
    const auto api = load_icu();
    ASSERT_TRUE(api) << api.error();
    EXPECT_EQ(api->char_type, &u_charType);
    EXPECT_EQ(api->has_binary_property, &u_hasBinaryProperty);
    EXPECT_EQ(api->char_type(0x00E9), U_LOWERCASE_LETTER);
    EXPECT_TRUE(api->has_binary_property(0x3000, UCHAR_WHITE_SPACE));
}

TEST(IcuLibrary, FailuresNameTheirCause) {
    const auto missing = load_icu("libvl-no-such-library.so.1");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("libvl-no-such-library.so.1"), std::string::npos) << missing.error();

    // A library that loads but is not ICU.
    const auto foreign = load_icu("libm.so.6");
    ASSERT_FALSE(foreign);
    EXPECT_NE(foreign.error().find("u_charType_"), std::string::npos) << foreign.error();
}

TEST(IcuLibrary, StandInKnowsNoCharacter) {
    const IcuApi api = icu_stand_in();
    for (UChar32 c : {0x00E9, 0x3000, 0x0301, 0x10FFFF}) {
        EXPECT_EQ(api.char_type(c), U_UNASSIGNED);
        for (UProperty p : {UCHAR_WHITE_SPACE, UCHAR_ALPHABETIC, UCHAR_GRAPHEME_EXTEND}) {
            EXPECT_FALSE(api.has_binary_property(c, p));
        }
    }
}

// The point of loading ICU at run time: the program's start does not load
// it, nor any other library that only some runs need.
TEST(IcuLibrary, ProgramLinksNoLibraryLoadedOnDemand) {
    if (!std::filesystem::exists(VL_BINARY)) GTEST_SKIP() << "the program is not built";
    const std::string command = std::string("readelf -d '") + VL_BINARY + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        if (std::string_view(line).find("(NEEDED)") != std::string_view::npos) needed += line;
    }
    ASSERT_FALSE(needed.empty()) << command;
    for (const char* library : {"libicu", "libtomlplusplus", "libcurl"}) {
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
    }
}

}  // namespace
}  // namespace unicode
