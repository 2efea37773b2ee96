// The fake Linear server, spoken to over a plain socket so that every byte
// it writes can be compared.
#include "fakes/fake_linear_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

namespace {

using vl::testing::FakeLinearServer;
using vl::testing::operation_of;
using vl::testing::ScriptedReply;

// Sends `bytes` on a new connection and reads until the server closes it.
std::string round_trip(const FakeLinearServer& server, std::string_view bytes) {
    // The socket is close-on-exec, and connect and send are checked with EXPECT rather than
    // ASSERT, so the test still reads whatever came back before it fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL makes a write to a connection the server already closed return an error instead
    // of raising SIGPIPE in the test process.
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    std::string answer;
    char chunk[4096];
    // recv returns 0 once the server closes and a negative value on error, so the loop ends only
    // then; round_trip therefore returns only when the server ends the connection.
    for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, got);
    ::close(fd);
    return answer;
}

// The default extra header asks the server to close after its answer, which is what lets
// round_trip stop reading; Content-Length counts the body's bytes.
std::string post(std::string_view body, std::string_view extra_headers = "Connection: close\r\n") {
    return "POST /graphql HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: lin_key\r\n" +
           std::string(extra_headers) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

// The query text starts with a newline and spaces before "query Doctor", which operation_of has to
// skip to find the name.
constexpr std::string_view kDoctor =
    R"({"query":"\n query Doctor { viewer { id name } }\n ","variables":{}})";
constexpr std::string_view kTeams =
    R"({"query":"query Teams($first: Int) { teams { nodes { id } } }","variables":{}})";

std::string gunzip(std::string_view bytes) {
    z_stream stream{};
    // Window bits of 15 + 16 make zlib expect a gzip header and trailer instead of a zlib wrapper.
    inflateInit2(&stream, 15 + 16);
    // Z_FINISH must finish in this one call, so the whole inflated body has to fit these 4096
    // bytes; the bodies used here are a few dozen.
    std::string out(4096, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // total_out is the count of bytes inflate actually wrote, so the unused tail of the buffer is
    // cut off.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(FakeLinearServer, AnswersTheScriptedReplyByteForByteAndKeepsTheRequest) {
    FakeLinearServer server;
    server.script("Doctor", {.status = 401,
                             .reason = "Key Revoked",
                             .headers = {{"X-Ratelimit-Requests-Remaining", "7"}},
                             .body = "nope"});
    // Scripted headers come out in the order given, then a Content-Length computed from the body
    // (4 for "nope"); no Content-Type is added to a body given this way.
    EXPECT_EQ(
        round_trip(server, post(kDoctor)),
        "HTTP/1.1 401 Key Revoked\r\nX-Ratelimit-Requests-Remaining: 7\r\nContent-Length: 4\r\n\r\nnope");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/graphql");
    EXPECT_EQ(requests[0].operation, "Doctor");
    EXPECT_EQ(requests[0].body, kDoctor);
    EXPECT_EQ(requests[0].json()["variables"], nlohmann::json::object());
    // Looking up "authorization" finds the "Authorization" header that was sent, so header lookup
    // ignores case.
    EXPECT_EQ(requests[0].header("authorization"), "lin_key");
    // Headers are kept in the order received, with their names as sent.
    EXPECT_EQ(requests[0].headers.front(), (std::pair<std::string, std::string>{"Host", "127.0.0.1"}));
    EXPECT_TRUE(server.unused().empty());
}

TEST(FakeLinearServer, QueuesRepliesPerOperationAndRefusesUnscriptedOnes) {
    FakeLinearServer server;
    // Replies queue per operation: the Doctor requests get n = 1, then 2, whatever is scripted for
    // Teams in between.
    server.script_data("Doctor", {{"n", 1}});
    server.script("Teams", {.status = 599, .body = "x"});
    server.script_data("Doctor", {{"n", 2}});
    server.script_data("Doctor", {{"n", 3}});

    // The body {"data":{"n":1}} is 16 bytes, so script_data wraps the given value under "data" and
    // marks it as JSON.
    const std::string ok_head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 16\r\n\r\n";
    EXPECT_EQ(round_trip(server, post(kDoctor)), ok_head + R"({"data":{"n":1}})");
    // An empty reason phrase keeps the space before it.
    EXPECT_EQ(round_trip(server, post(kTeams)), "HTTP/1.1 599 \r\nContent-Length: 1\r\n\r\nx");
    // With the one Teams reply used up, a second Teams request gets a 500 naming the operation,
    // with a 60-byte text body.
    EXPECT_EQ(round_trip(server, post(kTeams)),
              "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 60\r\n\r\n"
              "fake Linear server: no reply scripted for operation \"Teams\"\n");
    EXPECT_EQ(round_trip(server, post(kDoctor)), ok_head + R"({"data":{"n":2}})");
    // Only the Doctor reply that no request asked for is left.
    EXPECT_EQ(server.unused(), std::vector<std::string>{"Doctor: 3"});
    // All four requests are kept, the refused one too.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST(FakeLinearServer, KeepsAConnectionOpenForTheNextRequest) {
    FakeLinearServer server;
    // repeat keeps this one reply queued, so it answers both requests and unused() is still empty
    // after them.
    server.script("Doctor", {.status = 200, .reason = "OK", .body = "1", .repeat = true});
    // The first request leaves the connection open; the second, in the same
    // write, asks for it to be closed after the answer.
    const std::string answer = round_trip(server, post(kDoctor, "Expect: 100-continue\r\n") + post(kDoctor));
    // Expect: 100-continue brings no interim 100 Continue line: the answer is just the two full
    // replies, back to back.
    const std::string one = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n1";
    EXPECT_EQ(answer, one + one);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.unused().empty());
}

TEST(FakeLinearServer, AnswersWithGzipRawBytesOrNothing) {
    FakeLinearServer server;
    // The server compresses the body, adds Content-Encoding: gzip and counts the compressed bytes
    // in Content-Length, so only the head's start is compared.
    server.script("Doctor",
                  {.status = 200, .reason = "OK", .body = R"({"data":{"viewer":null}})", .gzip = true});
    // close_connection drops the connection without writing a byte, so round_trip gets "".
    server.script("Doctor", {.close_connection = true});
    // raw bytes are written as given, here a Content-Length of 10 followed by only four body
    // bytes.
    server.script("Doctor", {.raw = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"da"});

    const std::string gzip = round_trip(server, post(kDoctor));
    // The body starts right after the blank line that ends the headers.
    const std::size_t body = gzip.find("\r\n\r\n") + 4;
    EXPECT_TRUE(gzip.starts_with("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "));
    EXPECT_EQ(gunzip(std::string_view(gzip).substr(body)), R"({"data":{"viewer":null}})");
    // No Connection: close is sent, so this and the next round trip return only because the server
    // closes after these two kinds of reply.
    EXPECT_EQ(round_trip(server, post(kDoctor, "")), "");
    EXPECT_EQ(round_trip(server, post(kDoctor, "")), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"da");
    EXPECT_TRUE(server.unused().empty());
}

TEST(FakeLinearServer, TheOperationIsTheNameAfterQueryOrMutation) {
    const struct {
        std::string body;
        std::string operation;
    } table[] = {
        {std::string(kDoctor), "Doctor"},
        {R"({"query":"\n  mutation IssueCreate($input: IssueCreateInput!) { x }"})", "IssueCreate"},
        {R"({"query":"query   ListIssues($f: IssueFilter) { issues }","variables":{}})", "ListIssues"},
        {R"({"query":"{ viewer { id } }"})", ""},
        {R"({"query":"query { viewer { id } }"})", ""},
        {R"({"query":7})", ""},
        {"not json", ""},
    };
    // The name is the word after query or mutation, past any white space; an anonymous query, a
    // query that is not a string, and a body that is not JSON all give "".
    for (const auto& row : table) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(operation_of(row.body), row.operation);
    }
}

}  // namespace
