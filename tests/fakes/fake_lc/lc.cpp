// A stand-in for the outside tool lc: it logs how it was run and answers
// from the script a test wrote (fake_lc_protocol.h).
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_lc_protocol.h"

namespace {

using nlohmann::json;
namespace protocol = vl::testing::fake_lc;

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "fake lc: %s\n", why.c_str());
    std::exit(protocol::kUnscripted);
}

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) give_up(std::string(name) + " is not set");
    return value;
}

// Whether reading standard input would give end of file at once; never
// blocks, and a closed descriptor counts as no end of file.
bool stdin_at_eof() {
    pollfd polled{STDIN_FILENO, POLLIN, 0};
    if (::poll(&polled, 1, 0) != 1 || (polled.revents & (POLLIN | POLLHUP)) == 0) return false;
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) == 0;
}

bool sigpipe_default() {
    struct sigaction current {};
    ::sigaction(SIGPIPE, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

std::string word(const std::vector<std::string>& argv, std::size_t i) {
    return i < argv.size() ? argv[i] : std::string();
}

// How many logged runs began with the same resource and action.
int earlier_runs(const std::string& log, const std::string& resource, const std::string& action) {
    int count = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const json entry = json::parse(line);
        std::vector<std::string> argv;
        for (const json& hex : entry.at("argv")) argv.push_back(*protocol::from_hex(hex.get<std::string>()));
        if (word(argv, 0) == resource && word(argv, 1) == action) ++count;
    }
    return count;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) std::exit(protocol::kUnscripted);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Both streams in turns of a few KiB, so that a reader that waits for one
// stream to end before it reads the other one stalls this writer.
void write_interleaved(const std::string& out, const std::string& err, std::size_t repeat) {
    constexpr std::size_t kChunk = 4096;
    const std::string all_out = [&] {
        std::string s;
        s.reserve(out.size() * repeat);
        for (std::size_t i = 0; i < repeat; ++i) s += out;
        return s;
    }();
    const std::string all_err = [&] {
        std::string s;
        s.reserve(err.size() * repeat);
        for (std::size_t i = 0; i < repeat; ++i) s += err;
        return s;
    }();
    std::size_t o = 0, e = 0;
    while (o < all_out.size() || e < all_err.size()) {
        const std::size_t on = std::min(kChunk, all_out.size() - o);
        write_all(STDOUT_FILENO, std::string_view(all_out).substr(o, on));
        o += on;
        const std::size_t en = std::min(kChunk, all_err.size() - e);
        write_all(STDERR_FILENO, std::string_view(all_err).substr(e, en));
        e += en;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool at_eof = stdin_at_eof();
    const bool pipe_default = sigpipe_default();
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string resource = word(words, 0);
    const std::string action = word(words, 1);

    const std::string log = variable(protocol::kLogVariable);
    const int call = earlier_runs(log, resource, action);
    {
        json hex_words = json::array();
        for (const std::string& w : words) hex_words.push_back(protocol::to_hex(w));
        std::ofstream(log, std::ios::app)
            << json{{"argv", hex_words}, {"stdin_at_eof", at_eof}, {"sigpipe_default", pipe_default}}.dump()
            << '\n';
    }

    const json script = json::parse(read_file(variable(protocol::kScriptVariable).c_str()));
    // The most specific answer that fits: one for this run, then one for
    // the action, then one for the resource; the first of equals.
    const json* chosen = nullptr;
    int chosen_rank = -1;
    for (const json& answer : script.at("answers")) {
        if (answer.at("resource") != resource) continue;
        if (answer.contains("action") && answer.at("action") != action) continue;
        if (answer.contains("call") && answer.at("call") != call) continue;
        const int rank = (answer.contains("call") ? 2 : 0) + (answer.contains("action") ? 1 : 0);
        if (rank > chosen_rank) {
            chosen = &answer;
            chosen_rank = rank;
        }
    }
    if (chosen != nullptr) {
        const json& answer = *chosen;
        write_interleaved(*protocol::from_hex(answer.value("out", "")),
                          *protocol::from_hex(answer.value("err", "")),
                          answer.value("repeat", std::size_t{1}));
        const int signal = answer.value("signal", 0);
        if (signal != 0) {
            std::signal(signal, SIG_DFL);
            ::kill(::getpid(), signal);
        }
        return answer.value("exit", 0);
    }
    give_up("no answer scripted for run " + std::to_string(call) + " of \"" + resource + "\" \"" + action +
            "\"");
}
