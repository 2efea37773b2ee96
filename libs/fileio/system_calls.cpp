/*
 * Builds the single table of real system calls on first use and shares it for the rest of the
 * process.
 */
#include "fileio/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace fileio {

const SystemCalls& real_system_calls() {
    static const SystemCalls calls{
        .open = [](const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); },
        .write = ::write,
        .fsync = ::fsync,
        .close = ::close,
        .rename = ::rename,
        .getcwd = ::getcwd,
        .flock = ::flock,
    };
    return calls;
}

}  // namespace fileio
