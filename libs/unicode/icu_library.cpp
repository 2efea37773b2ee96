#include "unicode/icu_library.h"

#include <dlfcn.h>

#include <utility>

// The versioned names the headers give the functions, as the library exports them.
#define VL_UNICODE_NAME_OF(f) VL_UNICODE_STRING_OF(f)
#define VL_UNICODE_STRING_OF(f) #f

namespace unicode {

namespace {

std::string dl_cause() {
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown dynamic loader error";
}

template <class F>
bool resolve(void* handle, const char* name, F& function) {
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) return false;
    function = reinterpret_cast<F>(symbol);
    return true;
}

int8_t unassigned(UChar32) {
    return U_UNASSIGNED;
}

UBool without_property(UChar32, UProperty) {
    return false;
}

}  // namespace

std::expected<IcuApi, std::string> load_icu(std::string_view library) {
    const std::string name(library);
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::unexpected(dl_cause());

    IcuApi api{};
    const bool resolved = resolve(handle, VL_UNICODE_NAME_OF(u_charType), api.char_type) &&
                          resolve(handle, VL_UNICODE_NAME_OF(u_hasBinaryProperty), api.has_binary_property);
    if (!resolved) {
        std::string cause = dl_cause();
        ::dlclose(handle);
        return std::unexpected(std::move(cause));
    }
    return api;
}

IcuApi icu_stand_in() {
    return IcuApi{unassigned, without_property};
}

}  // namespace unicode
