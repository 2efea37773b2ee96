// The program's GraphQL requests as the fake Linear server sees them, and
// what the program makes of every kind of answer, through `doctor run`:
// its check line carries the request's error message whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/fake_linear_run.h"

namespace vl::e2e {
namespace {

using testing::FakeLinearServer;
using testing::ScriptedReply;
using Header = std::pair<std::string, std::string>;

// The exact body expected for the doctor check, embedded newlines and indentation of the query
// included, with an empty variables object; its size also gives the expected Content-Length.
constexpr std::string_view kDoctorBody =
    R"({"query":"\n            query Doctor { viewer { id name } }\n        ","variables":{}})";
// Standard output of a passing doctor run, compared whole against each run's output.
const std::string kPass = "[PASS] graphql_auth: Linear GraphQL viewer query succeeded\n";
// Default body for reply(), so a scripted 200 passes the check unless a test supplies another
// body.
const std::string kViewer = R"({"data":{"viewer":{"id":"u1","name":"Ada"}}})";

// Expected standard-error line when the remaining-requests header reads below 100; `count` is the
// number as the program prints it, so a header of "007" is expected as warning("7").
std::string warning(std::string_view count) {
    return "warning: Linear rate-limit-remaining is " + std::string(count) + " (<100), consider throttling\n";
}

// Adds helpers that build the scripted replies and the outcomes a doctor run should end with;
// server_, sandbox_, env(), run() and run_words() come from AgainstFakeLinear.
class GraphqlTransport : public AgainstFakeLinear {
  protected:
    // Passing std::nullopt gives the run no key at all, so any key must then come from a profile
    // in the sandbox.
    Outcome doctor(std::optional<std::string> key = "lin_api_test") const {
        return run_words({"doctor", "run"}, std::move(key));
    }
    // The failed check for `message`, with `err` on standard error.
    static Outcome failed(std::string_view message, std::string err = "") {
        // A failed check exits with status 1, and the whole message follows the fixed prefix on
        // standard output.
        return {"[FAIL] graphql_auth: Linear GraphQL viewer query failed: " + std::string(message) + "\n",
                std::move(err), 1};
    }
    // HTTP-level errors end with the fake server's own URL, so this expectation differs from
    // fixture to fixture.
    std::string for_url(std::string_view text) const {
        return "GraphQL HTTP error: " + std::string(text) + " for url (" + server_.url() + ")";
    }
    // The body defaults to kViewer so that status-only cases need not spell one out.
    static ScriptedReply reply(int status, std::string reason, std::vector<Header> headers = {},
                               std::string body = kViewer) {
        return {.status = status,
                .reason = std::move(reason),
                .headers = std::move(headers),
                .body = std::move(body)};
    }
};

TEST_F(GraphqlTransport, SendsOnePostWithTheKeyTheAgentAndACompactBody) {
    server_.script_data("Doctor", {{"viewer", {{"id", "u1"}, {"name", "Ada"}}}});
    // A tab inside the key is accepted and sent untouched, unlike the line feed, carriage return
    // and DEL refused in AKeyWithALineFeedSendsNothing.
    EXPECT_EQ(doctor("lin_api\tKEY"), (Outcome{kPass, "", 0}));

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/graphql");
    EXPECT_EQ(request.body, kDoctorBody);
    EXPECT_EQ(request.operation, "Doctor");
    std::vector<Header> headers = request.headers;
    // The encodings libcurl can undo vary with its build; gzip is always one.
    ASSERT_EQ(headers.size(), 7u);
    EXPECT_EQ(headers[3].first, "Accept-Encoding");
    EXPECT_THAT(headers[3].second, ::testing::HasSubstr("gzip"));
    headers.erase(headers.begin() + 3);
    EXPECT_EQ(headers, (std::vector<Header>{{"Host", "127.0.0.1:" + std::to_string(server_.port())},
                                            {"User-Agent", "vorrel-linear/0.1.0"},
                                            {"Accept", "*/*"},
                                            {"Authorization", "lin_api\tKEY"},
                                            {"Content-Type", "application/json"},
                                            {"Content-Length", std::to_string(kDoctorBody.size())}}));
}

TEST_F(GraphqlTransport, AnEmptyKeyIsSentAsAnEmptyHeader) {
    // An empty key can only come from a profile: an empty LINEAR_API_KEY
    // counts as unset.
    sandbox_.write(".linearctl/config.json", R"({"profiles":{"default":{"apiKey":""}}})");
    // A 401 reply is scripted so the run ends quickly; this test is about what was sent, not what
    // came back.
    server_.script("Doctor", reply(401, "Unauthorized", {}, "{}"));
    EXPECT_EQ(doctor(std::nullopt), failed(for_url("HTTP status client error (401 Unauthorized)")));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Checked apart from its value, because an empty header and a missing one would both read as
    // "" through header().
    EXPECT_TRUE(requests[0].has_header("Authorization"));
    EXPECT_EQ(requests[0].header("Authorization"), "");
}

TEST_F(GraphqlTransport, AKeyWithALineFeedSendsNothing) {
    // Each key holds a line feed, a carriage return or a DEL; every one is refused while the
    // request is built, so the error names no URL and no connection is made.
    for (const char* key : {"lin_api\nX-Injected: 1", "lin_api\r", "lin\x7f"}) {
        EXPECT_EQ(doctor(key), failed("GraphQL HTTP error: builder error"));
    }
    EXPECT_THAT(server_.requests(), ::testing::IsEmpty());
}

TEST_F(GraphqlTransport, WarnsWhenFewerThanAHundredRequestsRemain) {
    // Worked rows: "+7" and "007" both warn as 7; "100" is the threshold and does not warn; "-1",
    // "1 2", "abc" and "4294967296" give no warning at all, so only a plain unsigned number that
    // fits is read.
    const struct {
        std::string value;
        std::string err;
    } table[] = {
        {"99", warning("99")}, {"100", ""}, {"+7", warning("7")}, {"007", warning("7")}, {"-1", ""},
        {"1 2", ""},           {"abc", ""}, {"4294967296", ""},   {"0", warning("0")},
    };
    for (const auto& row : table) {
        server_.script("Doctor", reply(200, "OK", {{"X-RateLimit-Requests-Remaining", row.value}}));
        EXPECT_EQ(doctor(), (Outcome{kPass, row.err, 0})) << row.value;
    }
    // Also before an error is reported.
    server_.script("Doctor", reply(401, "Unauthorized", {{"x-ratelimit-requests-remaining", "99"}}));
    EXPECT_EQ(doctor(), failed(for_url("HTTP status client error (401 Unauthorized)"), warning("99")));
    server_.script("Doctor", reply(429, "Too Many Requests", {{"x-ratelimit-requests-remaining", "99"}}));
    EXPECT_EQ(doctor(), failed("Linear API rate limit hit; retry after 60s", warning("99")));
}

TEST_F(GraphqlTransport, TooManyRequestsSaysWhenToRetry) {
    // Only a non-negative whole number of seconds in Retry-After is used; a missing header, the
    // HTTP-date form or "-5" falls back to 60, while "0" stays 0.
    const struct {
        std::vector<Header> headers;
        std::string secs;
    } table[] = {
        {{{"Retry-After", "30"}}, "30"},
        {{}, "60"},
        {{{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, "60"},
        {{{"Retry-After", "-5"}}, "60"},
        {{{"Retry-After", "0"}}, "0"},
    };
    for (const auto& row : table) {
        // The body is not JSON, so a 429 is judged by its status and headers alone.
        server_.script("Doctor", reply(429, "Too Many Requests", row.headers, "not even json"));
        EXPECT_EQ(doctor(), failed("Linear API rate limit hit; retry after " + row.secs + "s")) << row.secs;
    }
}

TEST_F(GraphqlTransport, ErrorStatusesAreAnsweredWithoutWaitingForTheirBody) {
    // endless_body makes the server keep streaming body bytes after the headers.
    ScriptedReply endless = reply(429, "Too Many Requests", {{"Retry-After", "30"}});
    endless.endless_body = true;
    server_.script("Doctor", endless);
    EXPECT_EQ(doctor(), failed("Linear API rate limit hit; retry after 30s"));
    endless.status = 401;
    endless.reason = "Unauthorized";
    server_.script("Doctor", endless);
    EXPECT_EQ(doctor(), failed(for_url("HTTP status client error (401 Unauthorized)")));
    // The program hung up on each rather than reading on until the server
    // gave up; the server, one connection at a time, is done with both once
    // it answers the next run.
    server_.script_data("Doctor", {{"viewer", nullptr}});
    EXPECT_EQ(doctor(), (Outcome{kPass, "", 0}));
    // Counts the connections the program closed in the middle of an endless body; 2 means both
    // error replies above.
    EXPECT_EQ(server_.endless_bodies_hung_up(), 2u);
}

// Statuses 400 to 499 read as client errors and 500 and above as server errors; an empty reason
// falls back to the standard phrase, or to "<unknown status code>" for 599, and a phrase of the
// server's own such as "Key Revoked" is kept.
TEST_F(GraphqlTransport, ErrorStatusesCarryTheStandardOrTheServersReasonPhrase) {
    const struct {
        int status;
        std::string reason;
        std::string text;
    } table[] = {
        {401, "Unauthorized", "HTTP status client error (401 Unauthorized)"},
        {403, "Forbidden", "HTTP status client error (403 Forbidden)"},
        {503, "Service Unavailable", "HTTP status server error (503 Service Unavailable)"},
        {599, "", "HTTP status server error (599 <unknown status code>)"},
        {401, "", "HTTP status client error (401 Unauthorized)"},
        {401, "Key Revoked", "HTTP status client error (401 Key Revoked)"},
    };
    for (const auto& row : table) {
        server_.script("Doctor", reply(row.status, row.reason));
        EXPECT_EQ(doctor(), failed(for_url(row.text))) << row.text;
    }
}

TEST_F(GraphqlTransport, ErrorsComeBeforeDataAndDataMustBeThere) {
    const struct {
        std::string body;
        // Worked rows: an empty errors array is ignored; data null passes; any non-empty errors
        // array fails even beside data and is printed with its keys sorted; a missing data field,
        // including a top-level array, fails on its own; a body that is not JSON, or has trailing
        // text, cannot be decoded.
        std::optional<std::string> error;  // none: the check passes
    } table[] = {
        {R"({"errors":[],"data":{"viewer":null}})", std::nullopt},
        {R"({"data":null})", std::nullopt},
        {R"({"errors":[{"message":"Authentication required","extensions":{"code":"AUTH"}}],"data":null})",
         R"(GraphQL response contained errors: [{"extensions":{"code":"AUTH"},"message":"Authentication required"}])"},
        {R"({"errors":[{"message":"partial"}],"data":{"viewer":{"id":"u1"}}})",
         R"(GraphQL response contained errors: [{"message":"partial"}])"},
        {R"({})", "GraphQL response contained errors: response missing `data` field"},
        {R"([{"data":{}}])", "GraphQL response contained errors: response missing `data` field"},
        {"not json", "GraphQL HTTP error: error decoding response body"},
        {R"({"data":{}} trailing)", "GraphQL HTTP error: error decoding response body"},
    };
    for (const auto& row : table) {
        server_.script("Doctor", reply(200, "OK", {}, row.body));
        EXPECT_EQ(doctor(), (row.error ? failed(*row.error) : Outcome{kPass, "", 0})) << row.body;
    }
}

TEST_F(GraphqlTransport, ReadsGzipAndReportsBodiesItCannotRead) {
    // Four replies are queued, one for each of the four doctor runs below, in the same order.
    server_.script("Doctor", {.status = 200, .reason = "OK", .body = kViewer, .gzip = true});
    // The header claims gzip but the bytes are not gzip, so decoding fails after a 200.
    server_.script("Doctor", reply(200, "OK", {{"Content-Encoding", "gzip"}}, "not gzip at all"));
    // Content-Length promises 100 bytes but far fewer arrive before the reply ends.
    server_.script("Doctor", {.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"data\":"});
    // The status decides before a body that never came whole.
    server_.script("Doctor", {.raw = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 100\r\n\r\n{"});

    EXPECT_EQ(doctor(), (Outcome{kPass, "", 0}));
    EXPECT_EQ(doctor(), failed("GraphQL HTTP error: error decoding response body"));
    EXPECT_EQ(doctor(), failed("GraphQL HTTP error: request or response body error"));
    EXPECT_EQ(doctor(), failed(for_url("HTTP status client error (401 Unauthorized)")));
}

TEST_F(GraphqlTransport, NoAnswerIsAFailureToSend) {
    // None of these is a complete status line with its headers: a closed connection, a banner that
    // is not HTTP, headers cut mid-line, and headers with no blank line after them.
    for (const ScriptedReply& nothing_whole : {
             ScriptedReply{.close_connection = true},
             ScriptedReply{.raw = "SSH-2.0-OpenSSH_9.2\r\n"},
             ScriptedReply{.raw = "HTTP/1.1 200 OK\r\nContent-Ty"},
             ScriptedReply{.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"},
         }) {
        server_.script("Doctor", nothing_whole);
        EXPECT_EQ(doctor(), failed(for_url("error sending request"))) << nothing_whole.raw.value_or("");
    }

    // `gone` is destroyed at the end of the block, so its URL is expected to lead nowhere by the
    // time it is used.
    std::string closed_url;
    {
        const FakeLinearServer gone;
        closed_url = gone.url();
    }
    // run() is called directly so that the environment names only the key and the closed URL.
    EXPECT_EQ(run(sandbox_, {.words = {"doctor", "run"},
                             .env = {{"LINEAR_API_KEY", "k"}, {"VORREL_LINEAR_GRAPHQL_URL", closed_url}}}),
              failed("GraphQL HTTP error: error sending request for url (" + closed_url + ")"));
}

TEST_F(GraphqlTransport, RedirectsAreFollowedWithoutTheKeyToAnotherPlace) {
    FakeLinearServer other;
    other.script_data("Doctor", {{"viewer", nullptr}});
    // A 307 to a second server with an empty body; the program is expected to follow it and send
    // the same POST again.
    server_.script("Doctor", reply(307, "Temporary Redirect", {{"Location", other.url()}}, ""));
    EXPECT_EQ(doctor(), (Outcome{kPass, "", 0}));
    const auto moved = other.requests();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].body, kDoctorBody);
    // The key is dropped because the redirect leads to another host and port.
    EXPECT_FALSE(moved[0].has_header("Authorization"));
}

TEST_F(GraphqlTransport, TheTestEndpointIsReachedDirectlyWhateverProxiesAreSet) {
    FakeLinearServer proxy;
    const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
    // Each proxy variable is set alone, and none of them is used for the loopback endpoint.
    for (const char* variable : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        server_.script_data("Doctor", {{"viewer", nullptr}});
        auto environment = env();
        environment[variable] = proxy_url;
        EXPECT_EQ(run(sandbox_, {.words = {"doctor", "run"}, .env = environment}), (Outcome{kPass, "", 0}))
            << variable;
    }
    EXPECT_THAT(proxy.requests(), ::testing::IsEmpty());
    const auto requests = server_.requests();
    // All three runs reach server_, and the last one still carries the default key from env().
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].header("Authorization"), "lin_api_test");
}

TEST_F(GraphqlTransport, ALibcurlThatCannotBeLoadedIsAnHttpError) {
    // Found first on the library path, and no shared library at all.
    sandbox_.write("lib/libcurl.so.4", "");
    auto environment = env();
    environment["LD_LIBRARY_PATH"] = (sandbox_.home() / "lib").string();
    EXPECT_EQ(run(sandbox_, {.words = {"issue", "list"}, .env = environment}),
              (Outcome{"",
                       "error: GraphQL HTTP error: libcurl: " +
                           (sandbox_.home() / "lib/libcurl.so.4").string() + ": file too short\n",
                       6}));
    EXPECT_THAT(server_.requests(), ::testing::IsEmpty());
}

TEST_F(GraphqlTransport, TheTestEndpointMustBeALoopbackAddress) {
    const std::string port = std::to_string(server_.port());
    // Every URL is refused with status 6 before any request: non-loopback hosts, user info, short
    // and octal IPv4 forms, an "@" that changes the host, other schemes, an upper-case scheme, an
    // empty string, no scheme at all, a look-alike host name, another IPv6 address and 128.0.0.1.
    for (const std::string& url : std::vector<std::string>{
             "https://api.linear.app/graphql", "http://example.com:" + port + "/graphql",
             // Each of these would reach the fake server if it were taken.
             "http://user@127.0.0.1:" + port + "/graphql", "http://127.1:" + port + "/graphql",
             "http://0177.0.0.1:" + port + "/graphql",
             "http://127.0.0.1:" + port + "@localhost:" + port + "/", "ftp://127.0.0.1:" + port + "/graphql",
             "HTTP://127.0.0.1:" + port + "/graphql", "", "127.0.0.1", "http://localhost.example.com/graphql",
             "http://[::2]/graphql", "http://128.0.0.1/graphql"}) {
        EXPECT_EQ(
            run(sandbox_, {.words = {"doctor", "run"},
                           .env = {{"LINEAR_API_KEY", "k"}, {"VORREL_LINEAR_GRAPHQL_URL", url}}}),
            (Outcome{"",
                     "error: backend unavailable: VORREL_LINEAR_GRAPHQL_URL must name a loopback address\n",
                     6}))
            << url;
    }
    EXPECT_THAT(server_.requests(), ::testing::IsEmpty());

    server_.script_data("Doctor", {{"viewer", nullptr}});
    // localhost with the fake server's port is accepted as a loopback name, so this run passes.
    EXPECT_EQ(
        run(sandbox_, {.words = {"doctor", "run"},
                       .env = {{"LINEAR_API_KEY", "k"},
                               {"VORREL_LINEAR_GRAPHQL_URL", "http://localhost:" + port + "/graphql"}}}),
        (Outcome{kPass, "", 0}));
}

}  // namespace
}  // namespace vl::e2e
