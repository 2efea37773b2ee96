#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace unitext {
namespace {

// The program's start loads no library that only some runs need, and
// ICU not at all: its character data is built in.
TEST(Linkage, ProgramLinksNoLibraryLoadedOnDemand) {
    ASSERT_TRUE(std::filesystem::exists(VL_BINARY)) << VL_BINARY;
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

// Nor does any run load ICU later: the program does not even name it.
TEST(Linkage, ProgramNamesNoIcuLibrary) {
    ASSERT_TRUE(std::filesystem::exists(VL_BINARY)) << VL_BINARY;
    std::ifstream program(VL_BINARY, std::ios::binary);
    ASSERT_TRUE(program);
    std::string bytes(std::filesystem::file_size(VL_BINARY), '\0');
    program.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(program);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("libicuuc"), std::string::npos);
    EXPECT_EQ(bytes.find("u_charType"), std::string::npos);
}

}  // namespace
}  // namespace unitext
