// The libcurl client against the fake Linear server: what goes out on the
// wire, what comes back into an HttpAnswer, and that one client keeps its
// connection.
#include "backend/graphql/curl_client.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fakes/fake_linear_server.h"

namespace {

using namespace vl::backend::graphql;
using vl::testing::FakeLinearServer;

constexpr std::string_view kBody = R"({"query":"query Doctor { viewer { id } }","variables":{}})";

class CurlClient : public ::testing::Test {
  protected:
    // libcurl takes proxies from the environment; the fake server is reached directly.
    static void SetUpTestSuite() {
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
            ::unsetenv(name);
        }
    }

    std::expected<HttpAnswer, HttpFailure> post(const std::vector<HttpHeader>& headers = {
                                                    {"Authorization", "k"}}) {
        return client_->post(server_.url(), headers, std::string(kBody));
    }

    FakeLinearServer server_;
    std::shared_ptr<HttpClient> client_ = make_curl_client().value();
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

TEST_F(CurlClient, ABodyCutShortIsReportedWithItsHead) {
    server_.script("Doctor", {.raw = "HTTP/1.1 503 \r\nContent-Length: 50\r\n\r\n{"});
    const auto answer = post();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    EXPECT_EQ(answer->reason, "");
    EXPECT_EQ(answer->body_failure, "request or response body error");
}

TEST_F(CurlClient, RedirectsEndAfterTen) {
    server_.script("Doctor", {.status = 302, .headers = {{"Location", server_.url()}}, .repeat = true});
    // A 302 turns the POST into a GET, which names no operation.
    server_.script("", {.status = 302, .headers = {{"Location", server_.url()}}, .repeat = true});
    const auto answer = post();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().detail, "error following redirect for url (" + server_.url() + ")");
}

}  // namespace
