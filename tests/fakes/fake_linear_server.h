// A stand-in for Linear's GraphQL endpoint on 127.0.0.1: answers each POST
// with the reply scripted for the request's operation and keeps every
// request it was sent, byte for byte.
//
// It speaks HTTP/1.1 itself over a loopback socket rather than through an
// HTTP library, so that tests control every byte of an answer: the reason
// phrase of the status line, a gzip body, a cut or malformed answer, or no
// answer at all.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::testing {

struct ScriptedReply {
    int status = 200;
    std::string reason;  // the status line's phrase, written as it is (may be empty)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool gzip = false;              // the body goes out gzip-compressed, marked Content-Encoding: gzip
    bool close_connection = false;  // the connection is closed at once, nothing written
    // When set, these bytes are the whole answer, written as they stand in
    // place of the head and body above; the connection is closed after them.
    std::optional<std::string> raw{};
    // The head above goes out, then a body that never ends: `body`, then
    // blanks that keep coming until the client hangs up, or for
    // kEndlessBodySeconds at most. They go out in chunks unless `headers`
    // announce a Content-Length, which they then never reach.
    bool endless_body = false;
    // The reply stays for every later request of its operation.
    bool repeat = false;
};

// How long the server goes on with an endless body before it hangs up itself.
inline constexpr int kEndlessBodySeconds = 20;

struct ReceivedRequest {
    std::string method, path;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent, names as sent
    std::string body;
    std::string operation;       // "" when the body names none
    std::size_t connection = 0;  // the connection that carried it, numbered from 1 as accepted

    // The body read back; a discarded value when it is not JSON.
    nlohmann::json json() const;
    // The first header of that name, compared without case; "" when absent.
    std::string header(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

// The operation name after "query" or "mutation" in the body's query text;
// "" when the body is not such a request.
std::string operation_of(std::string_view body);

// A reply read from JSON: {"status", "reason", "headers": [[name, value]...],
// "body" or "data", "gzip", "close_connection", "raw", "endless_body",
// "repeat"}, every member optional. The standalone server's script is an
// array of these, each with its "operation".
ScriptedReply reply_from_json(const nlohmann::json& value);

class FakeLinearServer {
  public:
    FakeLinearServer();
    ~FakeLinearServer();
    FakeLinearServer(const FakeLinearServer&) = delete;
    FakeLinearServer& operator=(const FakeLinearServer&) = delete;

    std::uint16_t port() const;
    // http://127.0.0.1:PORT/graphql
    std::string url() const;

    // Replies are queued per operation and used in order. A request whose
    // operation has none left gets a 500 whose body says so.
    void script(std::string operation, ScriptedReply reply);
    // 200 with the body {"data": data}.
    void script_data(std::string operation, nlohmann::json data);

    std::vector<ReceivedRequest> requests() const;
    // "{operation}: {reply number}" for every scripted reply never used.
    std::vector<std::string> unused() const;
    // How many endless bodies the client stopped by hanging up, rather than
    // reading on until the server gave up.
    std::size_t endless_bodies_hung_up() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vl::testing
