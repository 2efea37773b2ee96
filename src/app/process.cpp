#include "app/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

void setup_process() {
    hold_closed_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void exit_process(int status) {
    std::fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the check the sanitizer runs at a normal exit; without
    // this line no run of the program would ever be checked for leaks.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

}  // namespace vl::app
