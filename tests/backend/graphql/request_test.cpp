/*
 * Tests graphql_request and the helpers built on it against a scripted HTTP client. Each test
 * queues answers, sends through a GraphqlBackend made from the shared client and a key, and checks
 * three things: the recorded request, the result or error, and what went to standard error. An
 * answer is judged in a fixed order. The rate-limit header is checked first, then the status, then
 * the body is decoded and the errors-before-data rule applied. Running out of memory and failed
 * sends each map to a specific BackendError.
 */
#include "backend/graphql/request.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/scripted_http_client.h"

namespace {

using namespace vl::backend::graphql;
using vl::backend::Result;
using vl::records::BackendError;
using vl::records::GraphqlErrors;
using vl::records::GraphqlHttp;
using vl::records::RateLimited;
using vl::testing::ScriptedHttpClient;

// The query with its line breaks and indents, which must reach the body unchanged.
constexpr std::string_view kQuery = "\n            query Doctor { viewer { id name } }\n        ";

// A result paired with the standard error text captured while it was made.
struct Sent {
    Result<nlohmann::json> result;
    std::string warnings;  // what went to standard error
};

class GraphqlRequest : public ::testing::Test {
  protected:
    // Each call builds a new backend on the same client_, so queued answers and recorded requests
    // carry over across sends in one test. Standard error is captured only around the request.
    Sent send(std::string key = "lin_api_key", nlohmann::json variables = nlohmann::json::object()) {
        const GraphqlBackend backend(client_, std::move(key));
        ::testing::internal::CaptureStderr();
        auto result = graphql_request(backend, kQuery, std::move(variables));
        return {std::move(result), ::testing::internal::GetCapturedStderr()};
    }

    // The test and every backend share this client, so answers can be queued before a send and
    // requests read after it.
    std::shared_ptr<ScriptedHttpClient> client_ = std::make_shared<ScriptedHttpClient>();
};

TEST_F(GraphqlRequest, SendsTheKeyAndACompactBodyWithSortedVariables) {
    client_->answer_data({{"viewer", {{"id", "u1"}}}});
    // The variables are given out of order and include nested objects, a null, and a string with
    // quotes, non-ASCII letters and a newline.
    const nlohmann::json variables = {{"zeta", 1},
                                      {"filter", {{"team", {{"key", {{"eq", "ENG"}}}}}, {"and", nullptr}}},
                                      {"first", 50},
                                      {"title", "\"ünïcode\"\n"}};
    // The key's spaces and tab are sent as they are, with no trimming.
    const Sent sent = send("  lin_api\tKey ", variables);

    ASSERT_TRUE(sent.result) << sent.result.error().message();
    EXPECT_EQ(*sent.result, (nlohmann::json{{"viewer", {{"id", "u1"}}}}));
    ASSERT_EQ(client_->requests().size(), 1u);
    const auto& request = client_->requests()[0];
    EXPECT_EQ(request.url, "https://api.linear.app/graphql");
    EXPECT_EQ(request.headers, (std::vector<HttpHeader>{{"Authorization", "  lin_api\tKey "},
                                                        {"Content-Type", "application/json"}}));
    // Keys are sorted at every level, and non-ASCII letters stay raw UTF-8 instead of being
    // escaped. Quotes and the newline are escaped.
    EXPECT_EQ(request.body, R"({"query":"\n            query Doctor { viewer { id name } }\n        ",)"
                            R"("variables":{"filter":{"and":null,"team":{"key":{"eq":"ENG"}}},"first":50,)"
                            R"("title":"\"ünïcode\"\n","zeta":1}})");
    EXPECT_EQ(sent.warnings, "");
}

TEST_F(GraphqlRequest, AnEmptyKeyIsSentAsAnEmptyHeader) {
    // An empty reason with status 401 still names the standard phrase in the error.
    client_->answer_http(401, "", {});
    const Sent sent = send("");
    ASSERT_EQ(client_->requests().size(), 1u);
    EXPECT_EQ(client_->requests()[0].headers[0], (HttpHeader{"Authorization", ""}));
    EXPECT_EQ(sent.result.error(),
              BackendError(GraphqlHttp{"HTTP status client error (401 Unauthorized) for url "
                                       "(https://api.linear.app/graphql)"}));
}

TEST_F(GraphqlRequest, AKeyWithAControlCharacterSendsNothing) {
    // Newline, carriage return, NUL, DEL and ESC are each refused. Building the string with length
    // 7 keeps the NUL inside it.
    for (const std::string& key : std::vector<std::string>{"lin\napi", "lin\rapi", std::string("lin\0api", 7),
                                                           "lin\x7f", "\x1b[31m"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        const Sent sent = send(key);
        EXPECT_EQ(sent.result.error(), BackendError(GraphqlHttp{"builder error"}));
        EXPECT_EQ(sent.result.error().message(), "GraphQL HTTP error: builder error");
    }
    // No refused key ever reached the client.
    EXPECT_TRUE(client_->requests().empty());
}

TEST_F(GraphqlRequest, TheRateLimitWarningNeedsAPlainNumberBelowAHundred) {
    const struct {
        std::string value;
        // Leading zeros and a plus sign are accepted, so "+7" and "007" read as 7. 100 is not
        // below a hundred, and a minus sign, inner spaces, letters, an empty value or a lone sign
        // give no warning. Values at or past 2^32, and ones too long for any integer, also give
        // none.
        std::string warning;
    } table[] = {
        {"99", "warning: Linear rate-limit-remaining is 99 (<100), consider throttling\n"},
        {"100", ""},
        {"+7", "warning: Linear rate-limit-remaining is 7 (<100), consider throttling\n"},
        {"007", "warning: Linear rate-limit-remaining is 7 (<100), consider throttling\n"},
        {"0", "warning: Linear rate-limit-remaining is 0 (<100), consider throttling\n"},
        {"-1", ""},
        {"1 2", ""},
        {"abc", ""},
        {"4294967296", ""},
        {"4294967295", ""},
        {"+", ""},
        {"", ""},
        {"99999999999999999999999", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.value);
        // Every row still succeeds; the header only adds a warning or leaves it out.
        client_->answer_http(200, "OK", {{"X-RateLimit-Requests-Remaining", row.value}});
        const Sent sent = send();
        EXPECT_TRUE(sent.result);
        EXPECT_EQ(sent.warnings, row.warning);
    }
}

TEST_F(GraphqlRequest, TheFirstRateLimitHeaderCountsAlsoOnFailures) {
    // Header names match regardless of case, and of two headers only the first, 3, counts. The
    // warning comes before the status or the body is judged, so a 401, a 429 and an undecodable
    // 200 all warn.
    const std::vector<HttpHeader> headers{{"x-ratelimit-requests-remaining", "3"},
                                          {"x-ratelimit-requests-remaining", "500"}};
    const std::string warning = "warning: Linear rate-limit-remaining is 3 (<100), consider throttling\n";
    client_->answer_http(401, "Unauthorized", headers);
    client_->answer_http(429, "Too Many Requests", headers);
    client_->answer_http(200, "OK", headers, "not json");

    const Sent unauthorized = send();
    EXPECT_TRUE(unauthorized.result.error().is<GraphqlHttp>());
    EXPECT_EQ(unauthorized.warnings, warning);
    const Sent limited = send();
    EXPECT_TRUE(limited.result.error().is<RateLimited>());
    EXPECT_EQ(limited.warnings, warning);
    const Sent undecodable = send();
    EXPECT_TRUE(undecodable.result.error().is<GraphqlHttp>());
    EXPECT_EQ(undecodable.warnings, warning);
}

TEST_F(GraphqlRequest, TooManyRequestsCarriesRetryAfterOrSixty) {
    const struct {
        std::vector<HttpHeader> headers;
        // Retry-After is read as an unsigned 64-bit number, with an optional plus sign. A date, a
        // negative value or anything past 2^64 - 1 falls back to 60, 0 is kept, and of two headers
        // the first counts.
        std::uint64_t secs;
    } table[] = {
        {{{"Retry-After", "30"}}, 30},
        {{}, 60},
        {{{"retry-after", "Wed, 21 Oct 2026 07:28:00 GMT"}}, 60},
        {{{"retry-after", "-5"}}, 60},
        {{{"retry-after", "0"}}, 0},
        {{{"retry-after", "+12"}}, 12},
        {{{"retry-after", "18446744073709551615"}}, UINT64_MAX},
        {{{"retry-after", "18446744073709551616"}}, 60},
        {{{"retry-after", "5"}, {"retry-after", "9"}}, 5},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.secs);
        // The body is never read: not even an undecodable one changes the outcome.
        client_->answer_http(429, "Too Many Requests", row.headers, "\x1f\x8b garbage");
        // A 429 always gives RateLimited, whatever the body holds.
        EXPECT_EQ(send().result.error(), BackendError(RateLimited{row.secs}));
    }
    client_->answer_http(429, "", {{"retry-after", "30"}});
    // The message names the wait in seconds, and the empty reason does not matter.
    EXPECT_EQ(send().result.error().message(), "Linear API rate limit hit; retry after 30s");
}

TEST_F(GraphqlRequest, ErrorStatusesNameTheStandardOrTheServersPhrase) {
    const struct {
        long status;
        std::string reason;
        // An empty reason is replaced by the standard phrase for the status, or by <unknown status
        // code> where the status has none. A reason the server sent is kept as written, case
        // included. Statuses in the 400s read as client errors and those in the 500s as server
        // errors.
        std::string text;
    } table[] = {
        {401, "Unauthorized", "HTTP status client error (401 Unauthorized)"},
        {401, "", "HTTP status client error (401 Unauthorized)"},
        {403, "Forbidden", "HTTP status client error (403 Forbidden)"},
        {400, "Bad Request", "HTTP status client error (400 Bad Request)"},
        {418, "", "HTTP status client error (418 I'm a teapot)"},
        {499, "", "HTTP status client error (499 <unknown status code>)"},
        {503, "Service Unavailable", "HTTP status server error (503 Service Unavailable)"},
        {500, "", "HTTP status server error (500 Internal Server Error)"},
        {599, "", "HTTP status server error (599 <unknown status code>)"},
        {599, "Network Connect Timeout", "HTTP status server error (599 Network Connect Timeout)"},
        {401, "Key Revoked", "HTTP status client error (401 Key Revoked)"},
        {403, "forbidden", "HTTP status client error (403 forbidden)"},
        // Its controls are kept as the server sent them, for the error line
        // to escape with every other text from outside; bytes that are not
        // UTF-8 are each a U+FFFD already.
        {502, "Bad\x1b[2JGateway", "HTTP status server error (502 Bad\x1b[2JGateway)"},
        {418,
         "A\x9b"
         "2JB\x85"
         "C",
         "HTTP status client error (418 A\uFFFD2JB\uFFFDC)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        // A body that would parse as success does not rescue an error status.
        client_->answer_http(row.status, row.reason, {}, R"({"data":{"viewer":null}})");
        const Sent sent = send();
        ASSERT_FALSE(sent.result);
        EXPECT_EQ(sent.result.error().message(),
                  "GraphQL HTTP error: " + row.text + " for url (https://api.linear.app/graphql)");
        // Every HTTP error status exits with code 6.
        EXPECT_EQ(sent.result.error().exit_code(), 6);
    }
}

TEST_F(GraphqlRequest, StatusesOutsideTheErrorRangeAreReadLikeOk) {
    // 399 and 600 pass while 400 and 599 fail, so only 400 to 599 count as errors.
    for (const long status : {200L, 201L, 204L, 302L, 399L, 600L}) {
        SCOPED_TRACE(status);
        client_->answer_http(status, "Whatever", {}, R"({"data":{"n":1}})");
        EXPECT_EQ(send().result.value(), (nlohmann::json{{"n", 1}}));
    }
}

TEST_F(GraphqlRequest, ErrorsComeBeforeData) {
    const struct {
        std::string body;
        // errors count only as a non-empty array. Null, an empty array, an object or a string are
        // ignored, and data is returned whatever its kind. A non-empty errors array wins even over
        // data; it is dumped with sorted keys and escaped control characters. With neither, the
        // answer is missing data, even when the body is an array, a string or null.
        Result<nlohmann::json> result;
    } table[] = {
        {R"({"errors":[],"data":{"a":1}})", nlohmann::json{{"a", 1}}},
        {R"({"errors":null,"data":{"a":1}})", nlohmann::json{{"a", 1}}},
        {R"({"errors":{"message":"x"},"data":[1]})", nlohmann::json::array({1})},
        {R"({"errors":"x","data":"text"})", nlohmann::json("text")},
        {R"({"data":null})", nlohmann::json(nullptr)},
        {R"({"data":{"a":1},"extensions":{"cost":3}})", nlohmann::json{{"a", 1}}},
        {R"({"errors":[{"message":"bad","path":["viewer"]}],"data":null})",
         std::unexpected(GraphqlErrors{R"([{"message":"bad","path":["viewer"]}])"})},
        {R"({"data":{"a":1},"errors":[{"z":1,"a":"é\u0001","m":1.5}]})",
         std::unexpected(GraphqlErrors{"[{\"a\":\"é\\u0001\",\"m\":1.5,\"z\":1}]"})},
        {R"({"errors":[{"message":"no data"}]})",
         std::unexpected(GraphqlErrors{R"([{"message":"no data"}])"})},
        {R"({"errors":[1,2]})", std::unexpected(GraphqlErrors{"[1,2]"})},
        {R"({})", std::unexpected(GraphqlErrors{"response missing `data` field"})},
        {R"({"errors":[]})", std::unexpected(GraphqlErrors{"response missing `data` field"})},
        {R"([{"data":1}])", std::unexpected(GraphqlErrors{"response missing `data` field"})},
        {R"("data")", std::unexpected(GraphqlErrors{"response missing `data` field"})},
        {"null", std::unexpected(GraphqlErrors{"response missing `data` field"})},
        {" \r\n\t{\"data\":7}\n ", nlohmann::json(7)},
        {R"({"data":1,"data":{"a":1,"a":2}})", nlohmann::json{{"a", 2}}},
        {R"({"data":[18446744073709551615,-9223372036854775808,1e-400,1.5e300]})",
         nlohmann::json::array({UINT64_MAX, INT64_MIN, 0.0, 1.5e300})},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.body);
        client_->answer_body(row.body);
        // Each row queues one body and compares the whole result, value or error.
        EXPECT_EQ(send().result, row.result);
    }
}

TEST_F(GraphqlRequest, ABodyThatIsNotOneJsonValueFailsToDecode) {
    // An empty body, text that is not JSON, trailing text, two values, a truncated object, a
    // leading byte sequence, a byte outside UTF-8, an overflowing number and an unpaired surrogate
    // escape each fail to decode.
    for (const std::string& body :
         std::vector<std::string>{"", "not json", R"({"data":{}} trailing)", R"({"data":{}}{"data":{}})",
                                  "\xEF\xBB\xBF{\"data\":{}}", R"({"data":{})", "{\"data\":\"\xff\"}",
                                  R"({"data":1e400})", R"({"data":"\ud800"})"}) {
        SCOPED_TRACE(testing::PrintToString(body));
        client_->answer_body(body);
        EXPECT_EQ(send().result.error(), BackendError(GraphqlHttp{"error decoding response body"}));
    }
}

// 127 levels in all are read, wherever they lie; the 128th bracket or brace
// makes the answer no JSON value at all.
TEST_F(GraphqlRequest, AnAnswerNestsAtMost127Levels) {
    // Opens and then closes the given number of brackets, so brackets(2) is "[[]]".
    const auto brackets = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    const struct {
        const char* where;
        // Adding outer and 127 - outer brackets gives 127 levels in all. For data, the object is 1
        // level and the brackets are 126.
        std::size_t outer;  // the levels around the nested value
        std::function<std::string(const std::string&)> answer;
    } table[] = {
        {"data", 1, [](const std::string& v) { return R"({"data":)" + v + "}"; }},
        {"errors", 2, [](const std::string& v) { return R"({"data":null,"errors":[)" + v + "]}"; }},
        {"extensions", 1, [](const std::string& v) { return R"({"data":null,"extensions":)" + v + "}"; }},
        {"unread member", 3, [](const std::string& v) { return R"({"data":{"viewer":{"x":)" + v + "}}}"; }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.where);
        client_->answer_body(row.answer(brackets(127 - row.outer)));
        const auto read = send().result;
        // The errors array adds its own level, so the dump is 125 nested brackets inside one more.
        // It is reported because non-empty errors win over null data.
        if (row.where == std::string_view("errors")) {
            EXPECT_EQ(read.error(), BackendError(GraphqlErrors{"[" + brackets(125) + "]"}));
        } else {
            EXPECT_TRUE(read) << read.error().message();
        }
        // One level more anywhere, even under a member no mapper reads, makes the whole body
        // undecodable.
        client_->answer_body(row.answer(brackets(128 - row.outer)));
        EXPECT_EQ(send().result.error(), BackendError(GraphqlHttp{"error decoding response body"}));
    }
}

// An answer too large for memory, at any step after the body was read,
// fails the operation with the system's error; the process goes on.
TEST_F(GraphqlRequest, RunningOutOfMemoryIsAnIoError) {
    // A mapper and a reader that throw std::bad_alloc whenever they are called. They show that
    // each helper turns the throw into an error result.
    const auto exhausted = [](const nlohmann::json&) -> int { throw std::bad_alloc(); };
    const auto declined = [](std::string_view, std::string_view) -> std::optional<std::vector<int>> {
        throw std::bad_alloc();
    };
    const auto is_out_of_memory = [](const BackendError& error) {
        // The expected text names the system's out-of-memory error and its code, with exit code 1.
        return error.message() == "io error: Cannot allocate memory (os error 12)" && error.exit_code() == 1;
    };
    const GraphqlBackend backend(client_, "lin_api_key");
    client_->answer_data({{"list", {{"nodes", {1}}}}});
    // The helpers are checked in turn: request_nodes on a node list, request_nodes_read with a
    // reader, request_record on one object, and request_mutation on a success payload. Each one
    // reads its queued answer, and then its reader or mapper throws.
    EXPECT_TRUE(is_out_of_memory(request_nodes(backend, kQuery, {}, "/list/nodes", exhausted).error()));
    client_->answer_data({{"list", {{"nodes", {1}}}}});
    EXPECT_TRUE(is_out_of_memory(
        request_nodes_read(backend, kQuery, {}, "/list/nodes", declined, exhausted).error()));
    client_->answer_data({{"one", {{"id", 1}}}});
    EXPECT_TRUE(is_out_of_memory(request_record(backend, kQuery, {}, "/one", "one", exhausted).error()));
    client_->answer_data({{"made", {{"success", true}, {"node", {{"id", 1}}}}}});
    EXPECT_TRUE(is_out_of_memory(request_mutation(backend, kQuery, {}, "made", "node", exhausted).error()));

    // Where the client itself runs out, outside the body.
    class ExhaustedClient final : public HttpClient {
      public:
        // The post itself throws, so memory runs out outside any body.
        std::expected<HttpAnswer, HttpFailure> post(const std::string&, const std::vector<HttpHeader>&,
                                                    const std::string&) override {
            throw std::bad_alloc();
        }
    };
    const GraphqlBackend exhausted_backend(std::make_shared<ExhaustedClient>(), "lin_api_key");
    EXPECT_TRUE(is_out_of_memory(graphql_request(exhausted_backend, kQuery, {}).error()));
    // All queued answers were used, so each helper sent its request before it failed.
    EXPECT_EQ(client_->unused_answers(), 0u);
}

TEST_F(GraphqlRequest, TheStatusDecidesBeforeABodyThatCouldNotBeRead) {
    // A truncated body with a body failure set. It is queued once with status 401 and again with
    // status 200.
    HttpAnswer cut{401, "", {}, "{\"da"};
    cut.body_failure = "request or response body error";
    client_->answer(cut);
    cut.status = 200;
    client_->answer(cut);

    // With 401 the status error is reported and the body failure is ignored.
    EXPECT_EQ(send().result.error().message(),
              "GraphQL HTTP error: HTTP status client error (401 Unauthorized) for url "
              "(https://api.linear.app/graphql)");
    // With a status outside the error range, the body failure text is reported as GraphqlHttp.
    EXPECT_EQ(send().result.error(), BackendError(GraphqlHttp{"request or response body error"}));
}

TEST_F(GraphqlRequest, AFailedSendPassesTheClientsTextOn) {
    // The client's failure text is passed on word for word.
    client_->answer(
        std::unexpected(HttpFailure{"error sending request for url (https://api.linear.app/graphql)"}));
    EXPECT_EQ(send().result.error(),
              BackendError(GraphqlHttp{"error sending request for url (https://api.linear.app/graphql)"}));
}

}  // namespace
