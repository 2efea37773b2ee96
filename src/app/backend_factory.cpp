#include "app/backend_factory.h"

#include <algorithm>
#include <cstdlib>

#include "app/auth_source.h"
#include "backend/graphql/curl_client.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/lc/lc_backend.h"
#include "unitext/ascii.h"

namespace vl::app {

namespace {

// Points the GraphQL backend at a stand-in server for tests. Honoured only
// for a loopback address, which is reached directly whatever proxies the
// environment names, so that the key can never be sent anywhere else
// through it.
constexpr const char* kEndpointVariable = "VORREL_LINEAR_GRAPHQL_URL";

bool is_digits(std::string_view text, std::size_t most) {
    return !text.empty() && text.size() <= most &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// 127.a.b.c in plain decimal: forms that a URL parser could read otherwise
// (octal with a leading zero, fewer than four parts) are not accepted.
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const std::size_t dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        if (!is_digits(part, 3) || (part.size() > 1 && part[0] == '0') ||
            std::stoi(std::string(part)) > 255) {
            return false;
        }
        if (parts++ == 0 && part != "127") return false;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

bool is_ascii_localhost(std::string_view host) {
    return unitext::equal_ignoring_ascii_case(host, "localhost");
}

bool is_loopback_url(std::string_view url) {
    if (std::ranges::any_of(url, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
        return false;
    }
    if (url.starts_with("http://")) {
        url.remove_prefix(7);
    } else if (url.starts_with("https://")) {
        url.remove_prefix(8);
    } else {
        return false;
    }
    std::string_view authority = url.substr(0, url.find_first_of("/?#"));
    // No user part: "127.0.0.1@elsewhere" names the host elsewhere.
    if (std::ranges::any_of(authority, [](char c) { return c == '@' || c == '\\' || c == '%'; }))
        return false;

    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (!is_digits(port, 5)) return false;
        }
        return host == "[::1]";
    }
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!is_digits(port, 5)) return false;
    }
    return is_ascii_localhost(host) || is_loopback_ipv4(host);
}

backend::Result<std::string> graphql_endpoint() {
    const char* url = std::getenv(kEndpointVariable);
    if (url == nullptr) return std::string(backend::graphql::kLinearEndpoint);
    if (!is_loopback_url(url)) {
        return std::unexpected(
            records::Unavailable{"VORREL_LINEAR_GRAPHQL_URL must name a loopback address"});
    }
    return std::string(url);
}

backend::Result<std::unique_ptr<backend::Backend>> make_graphql_backend() {
    auto endpoint = graphql_endpoint();
    if (!endpoint) return std::unexpected(endpoint.error());
    // What went wrong with a source stays unsaid: its text may hold parts of
    // the file that holds the key.
    auto key = resolve_api_key();
    if (!key) return std::unexpected(records::AuthMissing{});
    const bool stand_in = *endpoint != backend::graphql::kLinearEndpoint;
    auto client = backend::graphql::make_curl_client(stand_in ? backend::graphql::Proxies::None
                                                              : backend::graphql::Proxies::FromEnvironment);
    if (!client) return std::unexpected(records::GraphqlHttp{client.error()});
    return std::make_unique<backend::graphql::GraphqlBackend>(std::move(*client), std::move(*key),
                                                              std::move(*endpoint));
}

}  // namespace

backend::Result<std::unique_ptr<backend::Backend>> make_backend(std::string_view name,
                                                                const std::optional<std::string>& profile) {
    if (name == "graphql") return make_graphql_backend();
    if (name == "lc") return std::make_unique<backend::lc::LcBackend>(profile);
    return std::unexpected(records::Unavailable{"unknown backend: " + std::string(name)});
}

}  // namespace vl::app
