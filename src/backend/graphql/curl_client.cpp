#include "backend/graphql/curl_client.h"

#include <memory>
#include <optional>
#include <utility>

#include "backend/graphql/curl_api.h"

namespace vl::backend::graphql {

namespace {

constexpr long kMaxRedirects = 10;

// What one transfer gathers through libcurl's callbacks. A new status line
// (an interim 100, a redirect that is followed) starts the head over, so
// that only the last answer's head and body are kept.
struct Transfer {
    HttpAnswer answer;
    bool head_complete = false;
};

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// "HTTP/1.1 401 Key Revoked": the phrase is everything after the code,
// empty when the server sent none.
void start_head(Transfer& transfer, std::string_view status_line) {
    transfer.answer = HttpAnswer{};
    transfer.head_complete = false;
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

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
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
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer.answer.headers.push_back(
            {std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Transfer*>(user)->answer.body.append(data, size * count);
    return size * count;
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
        // The handle must not keep pointers into this call's locals.
        api_.easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
        api_.easy_setopt(handle_, CURLOPT_HEADERDATA, nullptr);
        api_.easy_setopt(handle_, CURLOPT_WRITEDATA, nullptr);

        if (code == CURLE_OK) return std::move(transfer.answer);
        if (code == CURLE_TOO_MANY_REDIRECTS || code == CURLE_UNSUPPORTED_PROTOCOL) {
            return std::unexpected(HttpFailure{"error following redirect for url (" + url + ")"});
        }
        if (!transfer.head_complete) {
            return std::unexpected(HttpFailure{"error sending request for url (" + url + ")"});
        }
        // The head came whole; what failed was its body.
        transfer.answer.body_failure = code == CURLE_BAD_CONTENT_ENCODING ? "error decoding response body"
                                                                          : "request or response body error";
        return std::move(transfer.answer);
    }

  private:
    CurlApi api_;
    CURL* handle_;
};

}  // namespace

std::expected<std::shared_ptr<HttpClient>, std::string> make_curl_client(std::string_view user_agent) {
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
                       set(CURLOPT_WRITEFUNCTION, &on_body);
    if (!ready) return std::unexpected("libcurl: an option this program needs is not supported");
    return client;
}

}  // namespace vl::backend::graphql
