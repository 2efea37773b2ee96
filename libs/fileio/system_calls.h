// The system calls behind the file operations that must fail cleanly, one
// member each, so that a test can make any one of them fail and see what is
// left behind; everyone else uses the real ones.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace fileio {

struct SystemCalls {
    std::function<int(const char* path, int flags, unsigned mode)> open;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<char*(char* buffer, std::size_t size)> getcwd;
    std::function<int(int fd, int operation)> flock;
};

// The operating system's own calls.
const SystemCalls& real_system_calls();

}  // namespace fileio
