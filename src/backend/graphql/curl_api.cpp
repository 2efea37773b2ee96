/*
 * Opens the libcurl shared library, fills each function pointer of a CurlApi from its symbols,
 * then runs libcurl's global initialisation through one of the pointers just resolved. Any failure
 * comes back as a message that starts with "libcurl: ".
 */
#include "backend/graphql/curl_api.h"

#include "dynlib/dynamic_library.h"

namespace vl::backend::graphql {

std::expected<CurlApi, std::string> load_curl_api() {
    CurlApi api{};
    auto loaded = dynlib::load(kCurlLibrary, [&api](const dynlib::Symbols& symbols) {
        // The && chain stops at the first name that does not resolve, and the pointers after it
        // keep the null they were given at construction.
        return symbols.resolve("curl_global_init", api.global_init) &&
               symbols.resolve("curl_easy_init", api.easy_init) &&
               symbols.resolve("curl_easy_setopt", api.easy_setopt) &&
               symbols.resolve("curl_easy_perform", api.easy_perform) &&
               symbols.resolve("curl_easy_getinfo", api.easy_getinfo) &&
               symbols.resolve("curl_easy_cleanup", api.easy_cleanup) &&
               symbols.resolve("curl_easy_strerror", api.easy_strerror) &&
               symbols.resolve("curl_slist_append", api.slist_append) &&
               symbols.resolve("curl_slist_free_all", api.slist_free_all);
    });
    if (!loaded) return std::unexpected("libcurl: " + loaded.error());
    if (const CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return std::unexpected(std::string("libcurl: ") + api.easy_strerror(code));
    }
    return api;
}

}  // namespace vl::backend::graphql
