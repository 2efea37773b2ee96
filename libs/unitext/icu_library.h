// The ICU functions the character properties need, taken from ICU's
// common library loaded at run time rather than linked: linking it makes
// every run load it and its data library, some 4 ms, while most runs never
// see a character beyond ASCII.
#pragma once

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <expected>
#include <string>
#include <string_view>

namespace unicode {

struct IcuApi {
    decltype(&::u_charType) char_type;
    decltype(&::u_hasBinaryProperty) has_binary_property;
    decltype(&::u_strToLower) str_to_lower;
};

// The library whose headers this is built with; its functions carry the
// version in their names (u_charType_72), as the headers rename them.
inline constexpr std::string_view kIcuLibrary = "libicuuc.so." U_ICU_VERSION_SHORT;

// Loads `library` and resolves both functions. The error names the cause
// ("libicuuc.so.72: cannot open shared object file..."). A loaded library
// stays loaded for the rest of the process.
std::expected<IcuApi, std::string> load_icu(std::string_view library = kIcuLibrary);

// What stands in for ICU when it cannot be loaded: every code point is
// unassigned and has no binary property, as ICU says of code points it
// knows nothing about.
IcuApi icu_stand_in();

// The ICU of this process: loaded the first time it is asked for, safe from
// any thread. Should loading fail, standard error gets one warning naming the
// cause and the stand-in answers from then on.
const IcuApi& process_icu();

}  // namespace unicode
