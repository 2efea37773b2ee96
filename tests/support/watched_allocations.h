// The allocations of a test program, counted and refused on demand, so that
// a test can tell what memory a call takes, and can make large blocks fail
// as they do under an address-space limit while small ones still fit.
//
// It replaces the program's operator new: one file of a test program
// includes it, no other, and the program must not link another replacement
// (the program's own, in src/app/process.cpp). The sanitizers keep their
// own allocator, which is left alone: there `kWatched` is false, nothing is
// counted and nothing refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>

namespace vl::support {

struct Taken {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    bool operator==(const Taken&) const = default;
};

inline void PrintTo(const Taken& taken, std::ostream* os) {
    *os << taken.blocks << " blocks of " << taken.bytes << " bytes in all";
}

namespace watched {
inline bool counting = false;
inline Taken taken;
// No block larger than this is given.
inline std::size_t ceiling = SIZE_MAX;
}  // namespace watched

#if !defined(__SANITIZE_ADDRESS__)
inline constexpr bool kWatched = true;
#else
inline constexpr bool kWatched = false;
#endif

// What `act` allocates.
template <class Act>
Taken taken_by(Act&& act) {
    watched::taken = {};
    watched::counting = true;
    act();
    watched::counting = false;
    return watched::taken;
}

// While it lives, every block larger than `bytes` is refused with bad_alloc.
class Ceiling {
  public:
    explicit Ceiling(std::size_t bytes) { watched::ceiling = bytes; }
    ~Ceiling() { watched::ceiling = SIZE_MAX; }
    Ceiling(const Ceiling&) = delete;
    Ceiling& operator=(const Ceiling&) = delete;
};

}  // namespace vl::support

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    namespace watched = vl::support::watched;
    if (size > watched::ceiling) throw std::bad_alloc();
    if (watched::counting) {
        ++watched::taken.blocks;
        watched::taken.bytes += size;
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#endif
