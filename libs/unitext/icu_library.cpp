/*
 * Gives the few ICU functions the character properties use, from an ICU library loaded at run
 * time. load_icu resolves the three entry points, by the versioned names the library exports, into
 * an IcuApi. icu_stand_in gives fixed answers when no library can be had. process_icu chooses
 * between the two once and keeps that choice for the whole process.
 */
#include "unitext/icu_library.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "dynlib/dynamic_library.h"

// The versioned names the headers give the functions, as the library exports them.
#define VL_UNICODE_NAME_OF(f) VL_UNICODE_STRING_OF(f)
#define VL_UNICODE_STRING_OF(f) #f

namespace unicode {

namespace {

int8_t unassigned(UChar32) {
    return U_UNASSIGNED;
}

UBool without_property(UChar32, UProperty) {
    return false;
}

int32_t u_strlen_stand_in(const UChar* text) {
    int32_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// Maps nothing: the text comes back as it went in.
int32_t unchanged(UChar* dest, int32_t capacity, const UChar* src, int32_t length, const char*,
                  UErrorCode* error) {
    // A negative length means src ends at a zero unit, as with ICU's own string functions.
    if (length < 0) length = u_strlen_stand_in(src);
    if (length > capacity) {
        *error = U_BUFFER_OVERFLOW_ERROR;
    } else {
        std::copy(src, src + length, dest);
    }
    return length;
}

}  // namespace

std::expected<IcuApi, std::string> load_icu(std::string_view library) {
    IcuApi api{};
    auto loaded = dynlib::load(library, [&api](const dynlib::Symbols& symbols) {
        // The && stops at the first name that fails to resolve, and api is returned only when load
        // succeeds.
        return symbols.resolve(VL_UNICODE_NAME_OF(u_charType), api.char_type) &&
               symbols.resolve(VL_UNICODE_NAME_OF(u_hasBinaryProperty), api.has_binary_property) &&
               symbols.resolve(VL_UNICODE_NAME_OF(u_strToLower), api.str_to_lower);
    });
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    return api;
}

IcuApi icu_stand_in() {
    return IcuApi{unassigned, without_property, unchanged};
}

const IcuApi& process_icu() {
    // A function-local static is initialised once, so concurrent first calls load the library and
    // warn only once.
    static const IcuApi api = [] {
        auto loaded = load_icu();
        if (loaded) return *loaded;
        const std::string warning = "warning: ICU could not be loaded (" + loaded.error() +
                                    "); characters beyond ASCII are taken for unassigned ones\n";
        std::fputs(warning.c_str(), stderr);
        return icu_stand_in();
    }();
    return api;
}

}  // namespace unicode
