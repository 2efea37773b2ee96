// The seam between the GraphQL backend and the network: one POST, answered
// with its status line, headers and body. The program's client is libcurl;
// tests plug in scripted clients.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace vl::backend::graphql {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

// An error status (400 to 599) decides on the head alone: its body is never
// read, so that one that is huge or never ends cannot hold the request up.
constexpr bool body_is_read(long status) {
    return status < 400 || status > 599;
}

struct HttpAnswer {
    long status = 0;
    std::string reason;               // the server's reason phrase, empty when it sent none
    std::vector<HttpHeader> headers;  // in the order received
    std::string body;                 // decoded (gzip undone); empty when not read
    // Set when the head arrived but the body could not be read whole: the
    // client's description of that failure. The status still decides first.
    std::optional<std::string> body_failure{};
};

// A request that got no whole answer. `detail` is the text shown after
// "GraphQL HTTP error: ".
struct HttpFailure {
    std::string detail;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::expected<HttpAnswer, HttpFailure> post(const std::string& url,
                                                        const std::vector<HttpHeader>& headers,
                                                        const std::string& body) = 0;
};

}  // namespace vl::backend::graphql
