#include "dynlib/dynamic_library.h"

#include <dlfcn.h>

namespace dynlib {

void* Symbols::find(const char* name) const {
    return ::dlsym(handle_, name);
}

namespace detail {

std::expected<void*, std::string> open(std::string_view library) {
    const std::string name(library);
    // Lazy binding: a library such as libcurl brings dozens of others with
    // it, and binding every function of all of them up front costs more than
    // the few calls a run makes.
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return std::unexpected(last_error());
    return handle;
}

std::string last_error() {
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown dynamic loader error";
}

void close(void* handle) {
    ::dlclose(handle);
}

}  // namespace detail

}  // namespace dynlib
