// libcurl, loaded when the first request needs it rather than at program
// start: linking it pulls in some thirty shared libraries whose loading
// every run would pay, also the many runs that never go on the network.
#pragma once

#include <curl/curl.h>

#include <expected>
#include <string>
#include <string_view>

namespace vl::backend::graphql {

// The libcurl functions the program calls, resolved from the loaded library.
struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The shared library the program loads.
inline constexpr std::string_view kCurlLibrary = "libcurl.so.4";

// Loads kCurlLibrary, resolves every function of CurlApi and runs libcurl's
// global initialisation. The error names the cause ("libcurl: ..."). The
// library stays loaded for the rest of the process.
std::expected<CurlApi, std::string> load_curl_api();

}  // namespace vl::backend::graphql
