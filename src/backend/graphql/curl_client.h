// The program's HTTP client: libcurl's easy interface, one handle for the
// whole run so that its connections are reused from one request to the next.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "backend/graphql/http_client.h"

namespace vl::backend::graphql {

// The user agent of every request, fixed whatever the program's version.
inline constexpr std::string_view kUserAgent = "vorrel-linear/0.1.0";

// Whether requests go through the proxies that the environment names
// (http_proxy, https_proxy, all_proxy, no_proxy, as libcurl reads them).
enum class Proxies { FromEnvironment, None };

// Loads libcurl and opens the handle. HTTP/1.1 (the server's reason phrase
// is read from the status line), gzip and the other encodings libcurl can
// undo, TLS verification on. Redirects are followed only to https, and to
// http as well when the endpoint itself is plain http (the loopback test
// endpoint); libcurl never sends the Authorization header on to another
// host. The error is libcurl's own description of what failed.
std::expected<std::shared_ptr<HttpClient>, std::string> make_curl_client(
    Proxies proxies, std::string_view user_agent = kUserAgent);

}  // namespace vl::backend::graphql
