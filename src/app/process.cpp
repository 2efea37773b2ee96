#include "app/process.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "fileio/descriptor_io.h"
#include "records/outcome.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vl::app {

namespace {

struct StandardDescriptor {
    int fd;
    int stand_in_mode;  // the opposite of the descriptor's use
};

// A standard descriptor left closed by whoever started the program would be
// taken by the next file it opens (libcurl's socket pair, say), and the
// output would go there. /dev/null opened the wrong way round holds the
// number, and a read or write through it fails as it would have.
constexpr std::array<StandardDescriptor, 3> kStandardDescriptors{{
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
}};

void hold_closed_standard_descriptors() {
    for (const StandardDescriptor& standard : kStandardDescriptors) {
        if (::fcntl(standard.fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower numbers are open by now, so this one comes back; the
        // children that inherit it see the same closed-looking stream.
        const int opened = ::open("/dev/null", standard.stand_in_mode);
        if (opened >= 0 && opened != standard.fd) {
            ::dup2(opened, standard.fd);
            ::close(opened);
        }
    }
}

// What terminated the run before this program's own handler was set: the
// C++ library's, which names the exception and aborts.
std::terminate_handler library_terminate = nullptr;

// Ends the process at once, standard output as it stands.
[[noreturn]] void end_process(int status) {
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the check the sanitizer runs at a normal exit; without
    // this line no run of the program would ever be checked for leaks.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

// The last line of defence against running out of memory. The exception is
// the current one here, whatever called for the end; rethrowing it inside a
// try and writing a constant line takes no memory. Another thread may hold
// standard output's lock, so its partial last line is flushed only when the
// lock is free: the complete lines are out already.
[[noreturn]] void end_unreached_exception() noexcept {
    if (std::current_exception() != nullptr) {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            (void)fileio::write_all(STDERR_FILENO, records::kOutOfMemoryLine);
            if (::ftrylockfile(stdout) == 0) {
                std::fflush(stdout);
                ::funlockfile(stdout);
            }
            end_process(records::exit_status::kFailure);
        } catch (...) {
        }
    }
    if (library_terminate != nullptr) library_terminate();
    std::abort();
}

}  // namespace

// Large blocks of memory, as a long list's text and its records take, lie on
// the boundaries of the processor's 2 MB pages and are marked for them: a
// page fault then backs 2 MB at once instead of 4 kB, and a list of ten
// thousand issues takes a few hundred faults where it took thousands, each
// of which costs more than the work done on the page. Pages never written
// stay unbacked either way, and a freed block goes back to the system at
// once. Smaller blocks are the C library's own. The sanitizers keep their
// own allocator, which checks every block.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{512} << 10;

// A large block, or a small one the C library could not give; then, as the
// language has it, the new handler until there is none, and bad_alloc.
[[gnu::noinline]] void* allocate_or_fail(std::size_t size) {
    for (;;) {
        void* block = nullptr;
        if (size < kLargeBlock) {
            block = std::malloc(size != 0 ? size : 1);
        } else if (size <= SIZE_MAX - kLargePage) {
            // From the first large block on, every large one is mapped apart
            // from the heap, where a freed one would stay resident.
            static const bool mapped_apart = ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock)) == 1;
            (void)mapped_apart;
            // A whole number of large pages, so that the last one lies
            // inside the block too.
            const std::size_t whole = (size + kLargePage - 1) & ~(kLargePage - 1);
            block = std::aligned_alloc(kLargePage, whole);
            if (block != nullptr) ::madvise(block, whole, MADV_HUGEPAGE);
        }
        if (block != nullptr) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace
}  // namespace vl::app

void* operator new(std::size_t size) {
    if (size < vl::app::kLargeBlock) [[likely]] {
        if (void* block = std::malloc(size != 0 ? size : 1)) [[likely]]
            return block;
    }
    return vl::app::allocate_or_fail(size);
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace vl::app {
#endif

void setup_process() {
    hold_closed_standard_descriptors();
    // Set again, the handler would find itself as the one to fall back to.
    const std::terminate_handler previous = std::set_terminate(end_unreached_exception);
    if (previous != end_unreached_exception) library_terminate = previous;
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit fails with EFBIG, as one onto a full
    // disk does, rather than ending the run after the change is made.
    std::signal(SIGXFSZ, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void exit_process(int status) {
    std::fflush(stdout);
    end_process(status);
}

}  // namespace vl::app
