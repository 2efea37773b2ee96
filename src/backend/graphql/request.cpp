// Sending one GraphQL request and mapping its answer.
#include "backend/graphql/request.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "records/strict_reader.h"
#include "unitext/ascii.h"
#include "unitext/text.h"

namespace vl::backend::graphql {

namespace {

constexpr std::string_view kRateLimitHeader = "x-ratelimit-requests-remaining";
constexpr std::string_view kRetryAfterHeader = "retry-after";
constexpr std::uint32_t kRateLimitWarningBelow = 100;
constexpr std::uint64_t kDefaultRetryAfterSecs = 60;

struct StatusReason {
    long status;
    std::string_view phrase;
};

// The registered reason phrases, as the status errors name them.
constexpr std::array<StatusReason, 60> kStandardReasons{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

std::optional<std::string_view> standard_reason(long status) {
    const auto found = std::ranges::find(kStandardReasons, status, &StatusReason::status);
    if (found == kStandardReasons.end()) return std::nullopt;
    return found->phrase;
}

// Header names are matched without regard to case, as HTTP has them.
const std::string* first_header(const std::vector<HttpHeader>& headers, std::string_view name) {
    const auto found = std::ranges::find_if(headers, [name](const HttpHeader& header) {
        return unitext::equal_ignoring_ascii_case(header.name, name);
    });
    return found == headers.end() ? nullptr : &found->value;
}

// One optional "+" and then ASCII digits only, up to `max`; anything else
// (a sign of minus, spaces, an empty text, a larger number) reads as none.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

void warn_on_rate_limit(const HttpAnswer& answer) {
    const std::string* remaining = first_header(answer.headers, kRateLimitHeader);
    if (remaining == nullptr) return;
    const auto count = read_unsigned(*remaining, UINT32_MAX);
    if (!count || *count >= kRateLimitWarningBelow) return;
    const std::string line = "warning: Linear rate-limit-remaining is " + std::to_string(*count) +
                             " (<100), consider throttling\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// A header value may hold tab, space and every visible or non-ASCII byte;
// the other control characters would break the request apart.
bool usable_as_header_value(std::string_view text) {
    return std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

// The server's own phrase, when it sent one that differs from the standard
// one. Like every text from outside, its ill-formed UTF-8 becomes U+FFFD
// here, and the error line shows its control characters as escapes
// (records::outcome_of).
std::string status_words(const HttpAnswer& answer) {
    const std::optional<std::string_view> standard = standard_reason(answer.status);
    std::string words = std::to_string(answer.status) + ' ';
    if (answer.reason.empty() || answer.reason == standard) {
        words += standard.value_or("<unknown status code>");
    } else {
        unitext::append_valid_utf8(words, answer.reason);
    }
    return words;
}

std::string status_error(const HttpAnswer& answer, std::string_view url) {
    const char* kind = answer.status < 500 ? "HTTP status client error (" : "HTTP status server error (";
    return kind + status_words(answer) + ") for url (" + std::string(url) + ")";
}

std::string request_body(std::string_view query, nlohmann::json variables) {
    nlohmann::json body = nlohmann::json::object();
    body["query"] = std::string(query);
    body["variables"] = std::move(variables);
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<nlohmann::json> graphql_request(const GraphqlBackend& backend, std::string_view query,
                                       nlohmann::json variables) {
    return within_memory([&]() -> Result<nlohmann::json> {
        auto body = graphql_answer(backend, query, std::move(variables));
        if (!body) return std::unexpected(body.error());
        return answer_data(*body);
    });
}

Result<std::string> graphql_answer(const GraphqlBackend& backend, std::string_view query,
                                   nlohmann::json variables) {
    // Nothing may leave with a key that would end the header early or smuggle
    // another one in after it.
    if (!usable_as_header_value(backend.api_key()))
        return std::unexpected(records::GraphqlHttp{"builder error"});

    const std::vector<HttpHeader> headers{{"Authorization", backend.api_key()},
                                          {"Content-Type", "application/json"}};
    auto sent = backend.client().post(backend.endpoint(), headers, request_body(query, std::move(variables)));
    if (!sent) return std::unexpected(records::GraphqlHttp{std::move(sent.error().detail)});
    const HttpAnswer& answer = *sent;

    warn_on_rate_limit(answer);
    if (answer.status == 429) {
        const std::string* retry_after = first_header(answer.headers, kRetryAfterHeader);
        const auto secs = retry_after == nullptr ? std::nullopt : read_unsigned(*retry_after, UINT64_MAX);
        return std::unexpected(records::RateLimited{secs.value_or(kDefaultRetryAfterSecs)});
    }
    if (!body_is_read(answer.status)) {
        return std::unexpected(records::GraphqlHttp{status_error(answer, backend.endpoint())});
    }
    if (answer.body_failure) return std::unexpected(records::GraphqlHttp{*answer.body_failure});
    return std::move(sent->body);
}

Result<nlohmann::json> answer_data(const std::string& body) {
    // The reading every JSON text gets: white space around one value and
    // nothing else, no byte-order mark, and no more than 127 levels, so that
    // neither this reading nor writing the errors out again can run out of
    // stack however deep the answer nests.
    auto value = records::parse_json(body);
    if (!value) return std::unexpected(records::GraphqlHttp{"error decoding response body"});
    const strictjson::ReleaseOnExit release_value(*value);
    if (!value->is_object()) return std::unexpected(records::GraphqlErrors{"response missing `data` field"});

    if (const auto errors = value->find("errors");
        errors != value->end() && errors->is_array() && !errors->empty()) {
        return std::unexpected(
            records::GraphqlErrors{errors->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    }
    const auto data = value->find("data");
    if (data == value->end()) return std::unexpected(records::GraphqlErrors{"response missing `data` field"});
    return std::move(*data);
}

}  // namespace vl::backend::graphql
