// The libcurl client against the fake Linear server: what goes out on the
// wire, what comes back into an HttpAnswer, what each kind of failure is
// called, which proxies are used, and that one client keeps its connection.
#include "backend/graphql/curl_client.h"

#include <gtest/gtest.h>

#include <list>

#include "fakes/fake_linear_server.h"
#include "support/scoped_env.h"

namespace {

using namespace vl::backend::graphql;
using vl::support::ScopedEnv;
using vl::testing::FakeLinearServer;
using vl::testing::ScriptedReply;

constexpr std::string_view kBody = R"({"query":"query Doctor { viewer { id } }","variables":{}})";

class CurlClient : public ::testing::Test {
  protected:
    CurlClient() {
        // libcurl takes proxies from the environment; each test names its own.
        for (const char* name :
             {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy", "NO_PROXY", "no_proxy"}) {
            env_.emplace_back(name, std::nullopt);
        }
    }

    std::expected<HttpAnswer, HttpFailure> post(const std::vector<HttpHeader>& headers = {
                                                    {"Authorization", "k"}}) {
        return client_->post(server_.url(), headers, std::string(kBody));
    }
    // An https URL of a loopback port that nobody listens on any more: a
    // request sent straight there is refused at once.
    static std::string closed_https_url() {
        const FakeLinearServer gone;
        return "https://127.0.0.1:" + std::to_string(gone.port()) + "/graphql";
    }

    std::list<ScopedEnv> env_;
    FakeLinearServer server_;
    std::shared_ptr<HttpClient> client_ = make_curl_client(Proxies::FromEnvironment).value();
};

TEST_F(CurlClient, ReusesOneConnectionForEveryRequest) {
    for (int i = 0; i < 3; ++i) server_.script_data("Doctor", {{"n", i}});
    for (int i = 0; i < 3; ++i) {
        auto answer = post();
        ASSERT_TRUE(answer) << answer.error().detail;
        EXPECT_EQ(answer->body, nlohmann::json({{"data", {{"n", i}}}}).dump());
    }
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) EXPECT_EQ(request.connection, 1u);
}

TEST_F(CurlClient, KeepsTheLastHeadAfterAnInterimAnswerAndUndoesGzip) {
    server_.script(
        "Doctor",
        {.raw = "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                "HTTP/1.1 299 Fine By Us\r\nX-One: a\r\nx-two:  b c \r\nContent-Length: 2\r\n\r\n{}"});
    server_.script("Doctor", {.status = 200, .reason = "OK", .body = "zipped", .gzip = true});

    auto answer = post();
    ASSERT_TRUE(answer) << answer.error().detail;
    EXPECT_EQ(answer->status, 299);
    EXPECT_EQ(answer->reason, "Fine By Us");
    EXPECT_EQ(answer->headers,
              (std::vector<HttpHeader>{{"X-One", "a"}, {"x-two", "b c"}, {"Content-Length", "2"}}));
    EXPECT_EQ(answer->body, "{}");
    EXPECT_FALSE(answer->body_failure);

    answer = post();
    ASSERT_TRUE(answer) << answer.error().detail;
    EXPECT_EQ(answer->body, "zipped");
}

TEST_F(CurlClient, SendsAnEmptyHeaderAndNoExpect) {
    server_.script_data("Doctor", nullptr);
    // Past libcurl's threshold for asking "Expect: 100-continue" first.
    const std::string big(70000, 'x');
    ASSERT_TRUE(client_->post(server_.url(), {{"Authorization", ""}}, big));
    const auto request = server_.requests().at(0);
    EXPECT_TRUE(request.has_header("Authorization"));
    EXPECT_EQ(request.header("Authorization"), "");
    EXPECT_FALSE(request.has_header("Expect"));
    EXPECT_EQ(request.body, big);
}

TEST_F(CurlClient, AnErrorStatusIsAnsweredAtItsHeadWithoutWaitingForItsBody) {
    for (const int status : {429, 401, 599}) {
        server_.script("Doctor", {.status = status,
                                  .reason = "Go Away",
                                  .headers = {{"Retry-After", "30"}},
                                  .endless_body = true});
        const auto answer = post();
        ASSERT_TRUE(answer) << status << ": " << answer.error().detail;
        EXPECT_EQ(answer->status, status);
        EXPECT_EQ(answer->reason, "Go Away");
        EXPECT_EQ(answer->headers,
                  (std::vector<HttpHeader>{{"Retry-After", "30"}, {"Transfer-Encoding", "chunked"}}));
        EXPECT_EQ(answer->body, "");
        EXPECT_FALSE(answer->body_failure);
    }
    // The client goes on with a new connection, which the server, one
    // connection at a time, takes only once it has stopped sending.
    server_.script_data("Doctor", nullptr);
    const auto answer = post();
    ASSERT_TRUE(answer) << answer.error().detail;
    EXPECT_EQ(answer->body, R"({"data":null})");
    EXPECT_EQ(server_.endless_bodies_hung_up(), 3u);
}

// The body takes the room its head names, when it names one for the bytes
// as they come; a compressed body is larger once undone, and a large one
// lies in a block of its own.
TEST_F(CurlClient, BodiesComeWholeWhateverTheirHeadSaysOfTheirLength) {
    std::string large(3 << 20, 'x');
    for (std::size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>('a' + i % 26);
    const struct {
        const char* name;
        ScriptedReply reply;
        std::string body;
    } table[] = {
        {"large, its length given", {.status = 200, .reason = "OK", .body = large}, large},
        {"large and compressed", {.status = 200, .reason = "OK", .body = large, .gzip = true}, large},
        {"length in lower case",
         {.raw = "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n{\"a\":1}"},
         R"({"a":1})"},
        {"no length, to the close",
         {.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"b\":2}"},
         R"({"b":2})"},
    };
    for (const auto& row : table) {
        server_.script("Doctor", row.reply);
        const auto answer = post();
        ASSERT_TRUE(answer) << row.name << ": " << answer.error().detail;
        EXPECT_FALSE(answer->body_failure) << row.name;
        EXPECT_TRUE(answer->body == row.body) << row.name << ": " << answer->body.size() << " bytes";
    }
}

TEST_F(CurlClient, EachFailureIsNamedByItsKind) {
    const std::string url = server_.url();
    const std::string sending = "error sending request for url (" + url + ")";
    const struct {
        std::string name;
        ScriptedReply reply;
        std::string failure;       // the whole request failed with this text
        std::string body_failure;  // else the head came, and its body failed so
    } table[] = {
        {"nothing at all", {.close_connection = true}, sending, ""},
        {"not HTTP", {.raw = "SSH-2.0-OpenSSH_9.2\r\n"}, sending, ""},
        {"status line cut", {.raw = "HTTP/1.1 20"}, sending, ""},
        {"head cut within a line", {.raw = "HTTP/1.1 200 OK\r\nContent-Ty"}, sending, ""},
        {"head cut after a line",
         {.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"},
         sending,
         ""},
        {"interim head only", {.raw = "HTTP/1.1 100 Continue\r\n\r\n"}, sending, ""},
        {"redirect to a refused scheme",
         {.status = 307, .headers = {{"Location", "ftp://127.0.0.1/graphql"}}},
         "error following redirect for url (" + url + ")",
         ""},
        {"body cut",
         {.raw = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{"},
         "",
         "request or response body error"},
        {"body not gzip",
         {.status = 200, .headers = {{"Content-Encoding", "gzip"}}, .body = "not gzip at all"},
         "",
         "error decoding response body"},
        // An error status is not read past its head, so its cut body is none of its failures.
        {"error status with its body cut", {.raw = "HTTP/1.1 503 \r\nContent-Length: 50\r\n\r\n{"}, "", ""},
    };
    for (const auto& row : table) {
        server_.script("Doctor", row.reply);
        const auto answer = post();
        if (!row.failure.empty()) {
            ASSERT_FALSE(answer) << row.name;
            EXPECT_EQ(answer.error().detail, row.failure) << row.name;
            continue;
        }
        ASSERT_TRUE(answer) << row.name << ": " << answer.error().detail;
        EXPECT_EQ(answer->body_failure.value_or(""), row.body_failure) << row.name;
    }
}

TEST_F(CurlClient, RedirectsEndAfterTen) {
    server_.script("Doctor", {.status = 302, .headers = {{"Location", server_.url()}}, .repeat = true});
    // A 302 turns the POST into a GET, which names no operation.
    server_.script("", {.status = 302, .headers = {{"Location", server_.url()}}, .repeat = true});
    const auto answer = post();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().detail, "error following redirect for url (" + server_.url() + ")");
}

TEST_F(CurlClient, AProxyRefusingToConnectIsAFailureToSend) {
    FakeLinearServer proxy;
    // CONNECT carries no body, so no operation.
    proxy.script("", {.status = 403, .reason = "Forbidden"});
    env_.emplace_back("https_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
    const std::string url = closed_https_url();
    const auto answer = client_->post(url, {{"Authorization", "k"}}, std::string(kBody));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().detail, "error sending request for url (" + url + ")");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
}

TEST_F(CurlClient, TheEnvironmentsProxiesAreUsedUnlessTheClientGoesDirect) {
    FakeLinearServer proxy;
    proxy.script("Doctor", {.status = 200, .reason = "OK", .body = "{}", .repeat = true});
    proxy.script("", {.status = 403, .reason = "Forbidden", .repeat = true});
    server_.script("Doctor", {.status = 200, .reason = "OK", .body = "{}", .repeat = true});
    const std::shared_ptr<HttpClient> direct = make_curl_client(Proxies::None).value();
    const struct {
        const char* variable;
        std::string url;
    } table[] = {
        {"http_proxy", server_.url()}, {"all_proxy", server_.url()}, {"https_proxy", closed_https_url()}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.variable);
        const ScopedEnv set(row.variable, "http://127.0.0.1:" + std::to_string(proxy.port()));
        const std::size_t asked = proxy.requests().size();
        const std::size_t reached = server_.requests().size();
        // Straight to the closed port, https ends unanswered, but not at the proxy.
        const auto sent = direct->post(row.url, {{"Authorization", "k"}}, std::string(kBody));
        EXPECT_EQ(sent.has_value(), row.url == server_.url());
        EXPECT_EQ(proxy.requests().size(), asked);
        EXPECT_EQ(server_.requests().size(), reached + (sent ? 1 : 0));

        (void)client_->post(row.url, {{"Authorization", "k"}}, std::string(kBody));
        ASSERT_EQ(proxy.requests().size(), asked + 1);
        EXPECT_EQ(server_.requests().size(), reached + (sent ? 1 : 0));
    }
}

}  // namespace
