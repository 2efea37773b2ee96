#include "backend/graphql/curl_client.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "backend/graphql/curl_api.h"
#include "unitext/ascii.h"

namespace vl::backend::graphql {

namespace {

constexpr long kMaxRedirects = 10;

// What one transfer gathers through libcurl's callbacks. A new status line
// (an interim 100, a redirect that is followed) starts the head over, so
// that only the last answer's head and body are kept.
struct Transfer {
    HttpAnswer answer;
    // The blank line that ends a final head arrived. libcurl takes a head cut
    // off after a whole line for a complete answer without a body, so this is
    // the only sign that the head came whole.
    bool head_complete = false;
    // The transfer was ended on purpose after a head whose body is not read.
    bool stopped_at_head = false;
    // What a callback could not hand back through libcurl's C frames; thrown
    // again once the transfer is over.
    std::exception_ptr thrown{};
};

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Room for the whole body at once when the head gives its length and it
// comes uncompressed, so that a long answer is not copied over as it grows.
// A length past the cap, or room that cannot be had, leaves the body to grow
// as it comes.
void make_room_for_body(Transfer& transfer) {
    constexpr std::uint64_t kMostReserved = 64u << 20;
    std::uint64_t length = 0;
    bool told = false;
    for (const HttpHeader& header : transfer.answer.headers) {
        if (unitext::equal_ignoring_ascii_case(header.name, "content-encoding")) return;
        if (unitext::equal_ignoring_ascii_case(header.name, "content-length")) {
            const char* end = header.value.data() + header.value.size();
            told = std::from_chars(header.value.data(), end, length).ptr == end && !header.value.empty();
        }
    }
    if (!told || length > kMostReserved) return;
    try {
        transfer.answer.body.reserve(length);
    } catch (const std::bad_alloc&) {
    }
}

// "HTTP/1.1 401 Key Revoked": the phrase is everything after the code,
// empty when the server sent none.
void start_head(Transfer& transfer, std::string_view status_line) {
    transfer = Transfer{};
    const std::size_t code_at = status_line.find(' ');
    if (code_at == std::string_view::npos) return;
    std::string_view rest = status_line.substr(code_at + 1);
    const std::size_t reason_at = rest.find(' ');
    std::string_view code = rest.substr(0, reason_at);
    for (const char c : code) {
        if (c < '0' || c > '9') return;
        transfer.answer.status = transfer.answer.status * 10 + (c - '0');
    }
    if (reason_at != std::string_view::npos) transfer.answer.reason = std::string(rest.substr(reason_at + 1));
}

std::size_t take_header(Transfer& transfer, char* data, std::size_t size, std::size_t count) {
    std::string_view line(data, size * count);
    if (line.ends_with("\r\n")) {
        line.remove_suffix(2);
    } else if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        start_head(transfer, line);
    } else if (line.empty()) {
        transfer.head_complete = transfer.answer.status >= 200;
        if (transfer.head_complete && !body_is_read(transfer.answer.status)) {
            // Anything but the size handed in ends the transfer here.
            transfer.stopped_at_head = true;
            return 0;
        }
        if (transfer.head_complete) make_room_for_body(transfer);
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer.answer.headers.push_back(
            {std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
    }
    return size * count;
}

// Anything but the size handed in ends the transfer, which is then a
// failure of its head or body.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    try {
        return take_header(transfer, data, size, count);
    } catch (...) {
        transfer.thrown = std::current_exception();
        return 0;
    }
}

// A body larger than memory can hold is one that cannot be read: the bytes
// gathered so far go at once, and the client reports it as any other body
// that failed.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    try {
        transfer.answer.body.append(data, size * count);
    } catch (const std::bad_alloc&) {
        std::string().swap(transfer.answer.body);
        return 0;
    }
    return size * count;
}

HttpFailure sending_failure(const std::string& url) {
    return HttpFailure{"error sending request for url (" + url + ")"};
}

// The failures that mean no answer came: connecting (to a proxy as well),
// the TLS handshake, sending, or an answer that is no HTTP at all. They can
// follow a whole head only when that head was a redirect, whose next leg
// failed so.
bool is_failure_to_send(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_POST_ERROR:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_INTERFACE_FAILED:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SEND_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SEND_FAIL_REWIND:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_PROXY:
        case CURLE_SSL_CLIENTCERT:
            return true;
        default:
            return false;
    }
}

// What a transfer that libcurl ended with `code` comes to: the answer, the
// answer with the failure of its body, or no answer.
std::expected<HttpAnswer, HttpFailure> outcome(CURLcode code, Transfer& transfer, const std::string& url) {
    const bool redirecting =
        transfer.head_complete && transfer.answer.status >= 300 && transfer.answer.status < 400;
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stopped_at_head)) {
        if (!transfer.head_complete) return std::unexpected(sending_failure(url));
        return std::move(transfer.answer);
    }
    // A redirect past the limit, or to a place the policy does not go.
    if (code == CURLE_TOO_MANY_REDIRECTS ||
        (redirecting && (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT))) {
        return std::unexpected(HttpFailure{"error following redirect for url (" + url + ")"});
    }
    if (!transfer.head_complete || is_failure_to_send(code)) return std::unexpected(sending_failure(url));
    // The head came whole; what failed was its body.
    transfer.answer.body_failure = code == CURLE_BAD_CONTENT_ENCODING ? "error decoding response body"
                                                                      : "request or response body error";
    return std::move(transfer.answer);
}

// libcurl drops a header given as "Name:" with nothing after it; "Name;" is
// its form for a header sent empty.
std::string header_line(const HttpHeader& header) {
    if (header.value.empty()) return header.name + ";";
    return header.name + ": " + header.value;
}

class CurlClient final : public HttpClient {
  public:
    CurlClient(const CurlApi& api, CURL* handle) : api_(api), handle_(handle) {}
    ~CurlClient() override { api_.easy_cleanup(handle_); }
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    std::expected<HttpAnswer, HttpFailure> post(const std::string& url,
                                                const std::vector<HttpHeader>& headers,
                                                const std::string& body) override {
        const auto free_list = [free = api_.slist_free_all](curl_slist* list) { free(list); };
        std::unique_ptr<curl_slist, decltype(free_list)> list(nullptr, free_list);
        std::vector<std::string> lines;
        for (const HttpHeader& header : headers) lines.push_back(header_line(header));
        // No "Expect: 100-continue" round trip before a larger body.
        lines.push_back("Expect:");
        for (const std::string& line : lines) {
            curl_slist* longer = api_.slist_append(list.get(), line.c_str());
            if (longer == nullptr) return std::unexpected(HttpFailure{"builder error"});
            list.release();
            list.reset(longer);
        }

        Transfer transfer;
        api_.easy_setopt(handle_, CURLOPT_URL, url.c_str());
        // Plain http may be followed only from a plain http endpoint, which
        // only the loopback test endpoint is.
        api_.easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR,
                         url.starts_with("http:") ? "http,https" : "https");
        api_.easy_setopt(handle_, CURLOPT_HTTPHEADER, list.get());
        api_.easy_setopt(handle_, CURLOPT_POSTFIELDS, body.data());
        api_.easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        api_.easy_setopt(handle_, CURLOPT_HEADERDATA, &transfer);
        api_.easy_setopt(handle_, CURLOPT_WRITEDATA, &transfer);
        const CURLcode code = api_.easy_perform(handle_);
        // The handle must not keep pointers into this call's locals, nor into
        // the caller's body, which is gone once the call returns.
        api_.easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
        api_.easy_setopt(handle_, CURLOPT_HEADERDATA, nullptr);
        api_.easy_setopt(handle_, CURLOPT_WRITEDATA, nullptr);
        api_.easy_setopt(handle_, CURLOPT_POSTFIELDS, nullptr);
        api_.easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
        if (transfer.thrown) std::rethrow_exception(transfer.thrown);
        return outcome(code, transfer, url);
    }

  private:
    CurlApi api_;
    CURL* handle_;
};

}  // namespace

std::expected<std::shared_ptr<HttpClient>, std::string> make_curl_client(Proxies proxies,
                                                                         std::string_view user_agent) {
    // A failed load is not kept: the process makes one client at most.
    auto api = load_curl_api();
    if (!api) return std::unexpected(api.error());
    CURL* handle = api->easy_init();
    if (handle == nullptr) return std::unexpected("libcurl: cannot create a transfer handle");
    auto client = std::make_shared<CurlClient>(*api, handle);

    const std::string agent(user_agent);
    const auto set = [&](CURLoption option, auto value) {
        return api->easy_setopt(handle, option, value) == CURLE_OK;
    };
    const bool ready = set(CURLOPT_USERAGENT, agent.c_str()) &&
                       set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
                       // Every encoding this libcurl can undo; gzip is among them.
                       set(CURLOPT_ACCEPT_ENCODING, "") && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
                       set(CURLOPT_SSL_VERIFYPEER, 1L) && set(CURLOPT_SSL_VERIFYHOST, 2L) &&
                       set(CURLOPT_FOLLOWLOCATION, 1L) && set(CURLOPT_MAXREDIRS, kMaxRedirects) &&
                       set(CURLOPT_UNRESTRICTED_AUTH, 0L) && set(CURLOPT_NOSIGNAL, 1L) &&
                       set(CURLOPT_POST, 1L) && set(CURLOPT_HEADERFUNCTION, &on_header) &&
                       set(CURLOPT_WRITEFUNCTION, &on_body) &&
                       // A proxy's answer to CONNECT is no answer of the server's.
                       set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
                       // "" overrides whatever the environment names.
                       (proxies == Proxies::FromEnvironment || set(CURLOPT_PROXY, ""));
    if (!ready) return std::unexpected("libcurl: an option this program needs is not supported");
    return client;
}

}  // namespace vl::backend::graphql
