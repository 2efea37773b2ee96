/*
 * Resolves the character-type and binary-property functions from a dynamic library into an IcuApi,
 * failing with the loader's message if either is missing, or builds one from fallbacks that report
 * every code point as unassigned and without any binary property.
 */
#include "unicode/icu_library.h"

#include <utility>

#include "dynlib/dynamic_library.h"

// The versioned names the headers give the functions, as the library exports them.
#define VL_UNICODE_NAME_OF(f) VL_UNICODE_STRING_OF(f)
// Two levels so the argument is macro-expanded to its versioned name before being turned into a
// string.
#define VL_UNICODE_STRING_OF(f) #f

namespace unicode {

namespace {

int8_t unassigned(UChar32) {
    return U_UNASSIGNED;
}

UBool without_property(UChar32, UProperty) {
    return false;
}

}  // namespace

std::expected<IcuApi, std::string> load_icu(std::string_view library) {
    IcuApi api{};
    auto loaded = dynlib::load(library, [&api](const dynlib::Symbols& symbols) {
        return symbols.resolve(VL_UNICODE_NAME_OF(u_charType), api.char_type) &&
               symbols.resolve(VL_UNICODE_NAME_OF(u_hasBinaryProperty), api.has_binary_property);
    });
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    return api;
}

IcuApi icu_stand_in() {
    return IcuApi{unassigned, without_property};
}

}  // namespace unicode
