// Where the program's blocks of memory come from: large ones on 2 MB
// boundaries, marked for large pages and given back when freed; small ones
// from the C library as ever; a size no system can give is bad_alloc.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>

namespace vl::app {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps;
// none when no mapping holds it.
std::optional<std::string> mapping_flags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
        } else if (inside && line.starts_with("VmFlags:")) {
            return line;
        }
    }
    return std::nullopt;
}

bool large_pages_configured() {
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}

#endif

TEST(LargeBlocks, LieOnLargePageBoundariesMarkedForLargePagesAndGoBackWhenFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator serves every block";
#else
    for (const std::size_t size : {std::size_t{512} << 10, std::size_t{3} << 20, std::size_t{40} << 20}) {
        SCOPED_TRACE(size);
        std::string text;
        text.reserve(size);
        text.assign(size, 'x');
        const void* block = text.data();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u);
        const auto flags = mapping_flags(block);
        ASSERT_TRUE(flags.has_value());
        if (large_pages_configured()) {
            EXPECT_NE(flags->find(" hg"), std::string::npos) << *flags;
        }
        std::string().swap(text);
        EXPECT_EQ(mapping_flags(block), std::nullopt);
    }

    // A small block is the C library's, from the heap, never so marked.
    std::string small(4096, 'y');
    const auto flags = mapping_flags(small.data());
    ASSERT_TRUE(flags.has_value());
    EXPECT_EQ(flags->find(" hg"), std::string::npos) << *flags;
#endif
}

// A size past what any block can have fails as the language says: the new
// handler is asked first, and bad_alloc follows once there is none.
TEST(LargeBlocks, ASizeNoSystemCanGiveIsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers report such a size instead of failing it";
#else
    static int asked = 0;
    asked = 0;
    std::set_new_handler([] {
        ++asked;
        std::set_new_handler(nullptr);
    });
    // Through a volatile, so that the compiler does not refuse the sizes.
    volatile std::size_t size = SIZE_MAX - 1;
    EXPECT_THROW((void)::operator new(size), std::bad_alloc);
    EXPECT_EQ(asked, 1);
    size = SIZE_MAX / 2;
    EXPECT_THROW((void)::operator new(size), std::bad_alloc);
#endif
}

}  // namespace
}  // namespace vl::app
