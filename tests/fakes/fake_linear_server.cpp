#include "fakes/fake_linear_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vl::testing {

namespace {

// Compares ASCII letters without regard to case. Strings of different lengths are never equal.
bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Trims only spaces and tabs, the whitespace allowed around a header value.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Returns the first header whose name matches, or null when there is none.
const std::string* find_header(const std::vector<std::pair<std::string, std::string>>& headers,
                               std::string_view name) {
    const auto found =
        std::ranges::find_if(headers, [name](const auto& h) { return same_name(h.first, name); });
    return found == headers.end() ? nullptr : &found->second;
}

std::string gzipped(std::string_view text) {
    z_stream stream{};
    // windowBits 15 + 16 makes zlib write a gzip wrapper instead of a bare zlib stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("fake Linear server: deflateInit2 failed");
    }
    // The buffer is sized from deflateBound plus slack, so a single deflate call with Z_FINISH can
    // finish. The status is checked below only after the stream has been freed.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (done != Z_STREAM_END) throw std::runtime_error("fake Linear server: deflate failed");
    return out;
}

// Writes only the status line and the scripted headers, without the blank line, so callers can
// append more headers first.
std::string status_and_headers(const ScriptedReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    return head;
}

// A raw reply is sent exactly as scripted. Otherwise Content-Length is added only when the script
// gave none, and it is measured after gzip. An uncompressed body "abc" gets "Content-Length: 3".
std::string answer_bytes(const ScriptedReply& reply) {
    if (reply.raw) return *reply.raw;
    const std::string body = reply.gzip ? gzipped(reply.body) : reply.body;
    std::string head = status_and_headers(reply);
    if (reply.gzip) head += "Content-Encoding: gzip\r\n";
    if (find_header(reply.headers, "content-length") == nullptr) {
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return head + "\r\n" + body;
}

// The 500 body names the operation, so a test can see which request had no reply.
ScriptedReply unscripted(std::string_view operation) {
    return {
        .status = 500,
        .reason = "Internal Server Error",
        .headers = {{"Content-Type", "text/plain"}},
        .body = "fake Linear server: no reply scripted for operation \"" + std::string(operation) + "\"\n"};
}

// What Linear answers to a request that went well.
ScriptedReply data_reply(nlohmann::json data) {
    return {.status = 200,
            .reason = "OK",
            .headers = {{"Content-Type", "application/json"}},
            .body = nlohmann::json{{"data", std::move(data)}}.dump()};
}

// Sends `head`, then `start` and blanks after it over and over, as chunks
// or, when `chunked` is false, as they stand (for a head that announced a
// length of its own). True when the client hung up before the time is over;
// false also when `wake` (the server's end) fires.
bool send_endless(int fd, int wake, const std::string& head, const std::string& start, bool chunked) {
    // Wraps bytes as one HTTP chunk, for example 16384 bytes as "4000\r\n", the bytes, then
    // "\r\n". Empty bytes stay empty because a zero-size chunk would end the body.
    const auto framed = [chunked](const std::string& bytes) {
        if (!chunked || bytes.empty()) return bytes;
        std::array<char, 24> size{};
        std::snprintf(size.data(), size.size(), "%zx\r\n", bytes.size());
        return size.data() + bytes + "\r\n";
    };
    const std::string chunk = framed(std::string(0x4000, ' '));
    std::string pending = head + framed(start);
    // Deadline after which the endless send stops and reports that the client never hung up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kEndlessBodySeconds);
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Watches the socket for room to write and the wake eventfd for the server's end, so the
        // destructor can interrupt this loop.
        std::array<pollfd, 2> fds{{{fd, POLLOUT, 0}, {wake, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents != 0) return false;
        // A hangup or error on the client socket counts as the client hanging up, which returns
        // true.
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return true;
        if ((fds[0].revents & POLLOUT) == 0) continue;
        // MSG_DONTWAIT keeps a full socket from blocking past the deadline or the wake.
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        const ssize_t sent = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (sent <= 0) return true;
        pending.erase(0, static_cast<std::size_t>(sent));
        // Once the head and start are fully sent, the pending text is refilled with another blank
        // chunk, over and over.
        if (pending.empty()) pending = chunk;
    }
}

// Blocking send that retries on EINTR. Returns false on any error or zero-byte send.
bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A request whose head has arrived; `body_size` is what its Content-Length
// announces.
struct Head {
    ReceivedRequest request;
    // Length up to and including the blank line, so the body starts at this offset.
    std::size_t head_size = 0;
    std::size_t body_size = 0;
    bool expects_continue = false;
};

// Returns nothing until the blank line has arrived. For "POST /graphql HTTP/1.1\r\nContent-Length:
// 5\r\n\r\n", end is 41, so head_size is 45 and body_size is 5.
std::optional<Head> parse_head(std::string_view buffer) {
    const std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    Head head;
    head.head_size = end + 4;
    // Keeps the last header's CRLF, so every line the loop below cuts ends in CRLF.
    std::string_view lines = buffer.substr(0, end + 2);
    const std::size_t first_end = lines.find("\r\n");
    const std::string_view request_line = lines.substr(0, first_end);
    lines.remove_prefix(first_end + 2);
    const std::size_t method_end = request_line.find(' ');
    const std::size_t path_end = request_line.find(' ', method_end + 1);
    head.request.method = std::string(request_line.substr(0, method_end));
    head.request.path = std::string(request_line.substr(method_end + 1, path_end - method_end - 1));
    while (!lines.empty()) {
        const std::size_t line_end = lines.find("\r\n");
        const std::string_view line = lines.substr(0, line_end);
        lines.remove_prefix(line_end + 2);
        const std::size_t colon = line.find(':');
        // Lines without a colon are skipped rather than rejected.
        if (colon == std::string_view::npos) continue;
        head.request.headers.emplace_back(std::string(line.substr(0, colon)),
                                          std::string(trimmed(line.substr(colon + 1))));
    }
    if (const std::string* length = find_header(head.request.headers, "content-length")) {
        // An unparsable length leaves body_size at 0.
        std::from_chars(length->data(), length->data() + length->size(), head.body_size);
    }
    if (const std::string* expect = find_header(head.request.headers, "expect")) {
        head.expects_continue = same_name(*expect, "100-continue");
    }
    return head;
}

struct Connection {
    int fd = -1;
    // Accept order of the connection, counting from 1, copied into each request it carries.
    std::size_t number = 0;
    std::string buffer;
    // Set once "100 Continue" has been sent for the request now in the buffer, so it goes out only
    // once.
    bool continued = false;
};

struct Queue {
    std::deque<ScriptedReply> replies;
    std::size_t used = 0;  // replies taken from the front so far
    // The last reply scripted with repeat, replayed after the queue runs dry. A later repeat reply
    // replaces it.
    std::optional<ScriptedReply> kept;
};

}  // namespace

struct FakeLinearServer::State {
    int listener = -1;
    int wake = -1;
    std::uint16_t port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::map<std::string, Queue> queues;
    std::vector<ReceivedRequest> received;
    std::size_t endless_hung_up = 0;

    // Records every request, even unscripted ones. queues[] creates an empty queue for an unknown
    // operation. Order of use: queued replies from the front, then the kept reply, then a 500.
    ScriptedReply reply_for(const ReceivedRequest& request) {
        const std::lock_guard lock(mutex);
        received.push_back(request);
        Queue& queue = queues[request.operation];
        if (!queue.replies.empty()) {
            ScriptedReply reply = std::move(queue.replies.front());
            queue.replies.pop_front();
            ++queue.used;
            if (reply.repeat) queue.kept = reply;
            return reply;
        }
        if (queue.kept) return *queue.kept;
        return unscripted(request.operation);
    }

    // Answers every whole request in the buffer; false once the connection
    // is to be closed.
    bool serve(Connection& connection) {
        while (true) {
            const std::optional<Head> head = parse_head(connection.buffer);
            if (!head) return true;
            // Waits until the whole body is buffered. A client that sent Expect: 100-continue gets
            // the interim reply once meanwhile.
            const std::size_t total = head->head_size + head->body_size;
            if (connection.buffer.size() < total) {
                if (head->expects_continue && !connection.continued) {
                    connection.continued = true;
                    if (!send_all(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
                }
                return true;
            }
            ReceivedRequest request = head->request;
            request.body = connection.buffer.substr(head->head_size, head->body_size);
            request.operation = operation_of(request.body);
            request.connection = connection.number;
            // Drops only this request, so pipelined requests still in the buffer are answered on
            // the next pass.
            connection.buffer.erase(0, total);
            connection.continued = false;
            const bool client_closes = same_name(request.header("connection"), "close");

            const ScriptedReply reply = reply_for(request);
            // Returning false makes run() close the socket without sending any reply.
            if (reply.close_connection) return false;
            if (reply.endless_body) {
                // Without a scripted Content-Length, the endless body is framed as chunks.
                const bool chunked = find_header(reply.headers, "content-length") == nullptr;
                const bool hung_up = send_endless(
                    connection.fd, wake,
                    status_and_headers(reply) + (chunked ? "Transfer-Encoding: chunked\r\n" : "") + "\r\n",
                    reply.body, chunked);
                // The mutex is taken only after the send, so other threads can script and read
                // while the body streams.
                const std::lock_guard lock(mutex);
                endless_hung_up += hung_up ? 1 : 0;
                return false;
            }
            if (!send_all(connection.fd, answer_bytes(reply))) return false;
            // A raw reply carries its own framing, so nothing more is sent on that connection.
            if (reply.raw || client_closes) return false;
        }
    }

    void run() {
        std::vector<Connection> connections;
        std::size_t accepted = 0;
        while (true) {
            // Index 0 is the wake eventfd, 1 is the listener, and i + 2 is connection i.
            std::vector<pollfd> fds{{wake, POLLIN, 0}, {listener, POLLIN, 0}};
            for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // A signalled wake leaves the loop, and every open connection is closed below.
            if (fds[0].revents != 0) break;
            std::vector<Connection> open;
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                bool keep = true;
                if (fds[i + 2].revents != 0) {
                    char chunk[16384];
                    const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
                    // Zero bytes means the client closed. Errors other than EINTR drop the
                    // connection too.
                    keep = got > 0 || (got < 0 && errno == EINTR);
                    if (got > 0) {
                        connection.buffer.append(chunk, static_cast<std::size_t>(got));
                        // serve() runs on this thread, so while it streams an endless body no
                        // other connection is read.
                        keep = serve(connection);
                    }
                }
                if (keep) {
                    open.push_back(std::move(connection));
                } else {
                    ::close(connection.fd);
                }
            }
            connections = std::move(open);
            if (fds[1].revents & POLLIN) {
                // A new connection is first polled on the next pass, after the current connections
                // have been handled.
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) connections.push_back(Connection{fd, ++accepted, {}, false});
            }
        }
        for (const Connection& c : connections) ::close(c.fd);
    }
};

nlohmann::json ReceivedRequest::json() const {
    // Parsing without exceptions: a body that is not JSON yields a discarded value instead of
    // throwing.
    return nlohmann::json::parse(body, nullptr, false);
}

std::string ReceivedRequest::header(std::string_view name) const {
    const std::string* value = find_header(headers, name);
    return value == nullptr ? std::string() : *value;
}

bool ReceivedRequest::has_header(std::string_view name) const {
    return find_header(headers, name) != nullptr;
}

// Finds the first word "query" or "mutation" in the query text and returns the name after it.
// "mutation IssueCreate($i: X)" gives "IssueCreate". "query { viewer }" and "{ viewer }" give "".
std::string operation_of(std::string_view body) {
    const nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (!value.is_object() || !value.contains("query") || !value["query"].is_string()) return "";
    const std::string query = value["query"].get<std::string>();
    const auto is_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && !is_name(query[at])) ++at;
        std::size_t end = at;
        while (end < query.size() && is_name(query[end])) ++end;
        const std::string_view word(query.data() + at, end - at);
        if (word == "query" || word == "mutation") {
            std::size_t name = end;
            while (name < query.size() && std::isspace(static_cast<unsigned char>(query[name]))) ++name;
            std::size_t name_end = name;
            while (name_end < query.size() && is_name(query[name_end])) ++name_end;
            return query.substr(name, name_end - name);
        }
        at = end;
    }
    return "";
}

// Starts from a 200 data reply when "data" is present, otherwise from a default reply. "headers",
// given as [name, value] pairs, replaces every header.
ScriptedReply reply_from_json(const nlohmann::json& value) {
    ScriptedReply reply = value.contains("data") ? data_reply(value["data"]) : ScriptedReply{};
    reply.status = value.value("status", reply.status);
    reply.reason = value.value("reason", reply.reason);
    if (value.contains("headers")) {
        reply.headers.clear();
        for (const auto& header : value["headers"]) {
            reply.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        }
    }
    reply.body = value.value("body", reply.body);
    reply.gzip = value.value("gzip", false);
    reply.close_connection = value.value("close_connection", false);
    reply.endless_body = value.value("endless_body", false);
    if (value.contains("raw")) reply.raw = value["raw"].get<std::string>();
    reply.repeat = value.value("repeat", false);
    return reply;
}

// Binding port 0 lets the system choose a free port, which getsockname then reads back.
FakeLinearServer::FakeLinearServer() : state_(std::make_unique<State>()) {
    state_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (state_->listener < 0 || ::bind(state_->listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(state_->listener, 64) != 0 ||
        ::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("fake Linear server: cannot listen on 127.0.0.1");
    }
    state_->port = ntohs(address.sin_port);
    state_->wake = ::eventfd(0, EFD_CLOEXEC);
    // The thread holds a raw pointer to the state, which outlives the thread because the
    // destructor joins it.
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

FakeLinearServer::~FakeLinearServer() {
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd makes it readable, which ends both run() and any endless body in
    // progress.
    [[maybe_unused]] const ssize_t written = ::write(state_->wake, &one, sizeof one);
    state_->thread.join();
    ::close(state_->listener);
    ::close(state_->wake);
}

std::uint16_t FakeLinearServer::port() const {
    return state_->port;
}

std::string FakeLinearServer::url() const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + "/graphql";
}

// Replies for one operation are used in the order they are scripted here.
void FakeLinearServer::script(std::string operation, ScriptedReply reply) {
    const std::lock_guard lock(state_->mutex);
    state_->queues[std::move(operation)].replies.push_back(std::move(reply));
}

void FakeLinearServer::script_data(std::string operation, nlohmann::json data) {
    script(std::move(operation), ScriptedReply{.status = 200,
                                               .reason = "OK",
                                               .headers = {{"Content-Type", "application/json"}},
                                               .body = nlohmann::json{{"data", std::move(data)}}.dump()});
}

std::vector<ReceivedRequest> FakeLinearServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::size_t FakeLinearServer::endless_bodies_hung_up() const {
    const std::lock_guard lock(state_->mutex);
    return state_->endless_hung_up;
}

// Lists each queued reply not yet used, numbered by its place among all replies scripted for that
// operation. Three scripted with one used gives "Op: 2" and "Op: 3". Kept repeat replies are not
// listed.
std::vector<std::string> FakeLinearServer::unused() const {
    const std::lock_guard lock(state_->mutex);
    std::vector<std::string> left;
    for (const auto& [operation, queue] : state_->queues) {
        for (std::size_t i = 0; i < queue.replies.size(); ++i) {
            left.push_back(operation + ": " + std::to_string(queue.used + i + 1));
        }
    }
    return left;
}

}  // namespace vl::testing
