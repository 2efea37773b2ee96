#include "backend/graphql/curl_api.h"

#include <dlfcn.h>

#include <utility>

namespace vl::backend::graphql {

namespace {

std::string dl_cause() {
    const char* error = ::dlerror();
    return std::string("libcurl: ") + (error != nullptr ? error : "unknown dynamic loader error");
}

template <class F>
bool resolve(void* handle, const char* name, F& function) {
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) return false;
    function = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

std::expected<CurlApi, std::string> load_curl_api(std::string_view library) {
    const std::string name(library);
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::unexpected(dl_cause());

    CurlApi api{};
    const bool resolved = resolve(handle, "curl_global_init", api.global_init) &&
                          resolve(handle, "curl_easy_init", api.easy_init) &&
                          resolve(handle, "curl_easy_setopt", api.easy_setopt) &&
                          resolve(handle, "curl_easy_perform", api.easy_perform) &&
                          resolve(handle, "curl_easy_getinfo", api.easy_getinfo) &&
                          resolve(handle, "curl_easy_cleanup", api.easy_cleanup) &&
                          resolve(handle, "curl_easy_strerror", api.easy_strerror) &&
                          resolve(handle, "curl_slist_append", api.slist_append) &&
                          resolve(handle, "curl_slist_free_all", api.slist_free_all);
    if (!resolved) {
        std::string cause = dl_cause();
        ::dlclose(handle);
        return std::unexpected(std::move(cause));
    }
    if (const CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return std::unexpected(std::string("libcurl: ") + api.easy_strerror(code));
    }
    return api;
}

}  // namespace vl::backend::graphql
