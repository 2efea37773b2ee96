// The program's GraphQL requests as the fake Linear server sees them, and
// what the program makes of every kind of answer, through `doctor run`:
// its check line carries the request's error message whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "fakes/fake_linear_server.h"

namespace vl::e2e {
namespace {

using testing::FakeLinearServer;
using testing::ScriptedReply;
using Header = std::pair<std::string, std::string>;

constexpr std::string_view kDoctorBody =
    R"({"query":"\n            query Doctor { viewer { id name } }\n        ","variables":{}})";
const std::string kPass = "[PASS] graphql_auth: Linear GraphQL viewer query succeeded\n";
const std::string kFail = "[FAIL] graphql_auth: Linear GraphQL viewer query failed: ";
const std::string kWarning99 = "warning: Linear rate-limit-remaining is 99 (<100), consider throttling\n";

class GraphqlTransport : public ::testing::Test {
  protected:
    // The environment of a run against the fake server with `key` in
    // LINEAR_API_KEY.
    std::map<std::string, std::optional<std::string>> env(std::string key = "lin_api_test") const {
        return {{"LINEAR_API_KEY", std::move(key)}, {"VORREL_LINEAR_GRAPHQL_URL", server_.url()}};
    }
    Outcome doctor(std::string key = "lin_api_test") const {
        return run(sandbox_, {.words = {"doctor", "run"}, .env = env(std::move(key))});
    }
    // The failed check line for `message` and its exit status.
    static Outcome failed(std::string_view message, std::string err = "") {
        return {kFail + std::string(message) + "\n", std::move(err), 1};
    }
    std::string status_error(std::string_view words) const {
        return "GraphQL HTTP error: HTTP status " + std::string(words) + " for url (" + server_.url() + ")";
    }

    void TearDown() override { EXPECT_THAT(server_.unused(), ::testing::IsEmpty()); }

    Sandbox sandbox_;
    FakeLinearServer server_;
};

TEST_F(GraphqlTransport, SendsOnePostWithTheKeyTheAgentAndACompactBody) {
    server_.script_data("Doctor", {{"viewer", {{"id", "u1"}, {"name", "Ada"}}}});
    EXPECT_EQ(doctor("lin_api\tKEY"), (Outcome{kPass, "", 0}));

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/graphql");
    EXPECT_EQ(request.body, kDoctorBody);
    EXPECT_EQ(request.operation, "Doctor");
    const std::string port = std::to_string(server_.port());
    std::vector<Header> headers = request.headers;
    // The encodings libcurl can undo vary with its build; gzip is always one.
    ASSERT_EQ(headers.size(), 7u);
    EXPECT_EQ(headers[3].first, "Accept-Encoding");
    EXPECT_THAT(headers[3].second, ::testing::HasSubstr("gzip"));
    headers.erase(headers.begin() + 3);
    EXPECT_EQ(headers, (std::vector<Header>{{"Host", "127.0.0.1:" + port},
                                            {"User-Agent", "vorrel-linear/0.1.0"},
                                            {"Accept", "*/*"},
                                            {"Authorization", "lin_api\tKEY"},
                                            {"Content-Type", "application/json"},
                                            {"Content-Length", std::to_string(kDoctorBody.size())}}));
}

}  // namespace
}  // namespace vl::e2e
