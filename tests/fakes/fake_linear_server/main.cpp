// The fake Linear server as a process of its own, for runs that outlive a
// test (benchmarks): fake_linear_server SCRIPT.json prints its URL on a line
// of its own, serves until SIGINT or SIGTERM, then prints on standard error
// how many requests it got and which scripted replies were never used.
//
// SCRIPT.json is an array of replies, each with its "operation" (see
// reply_from_json); {"operation": "Doctor", "data": {...}, "repeat": true}
// answers every Doctor request alike.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "fakes/fake_linear_server.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fake_linear_server SCRIPT.json\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    const nlohmann::json script = nlohmann::json::parse(file, nullptr, false);
    if (!script.is_array()) {
        std::cerr << "fake_linear_server: " << argv[1] << " is not a JSON array of replies\n";
        return 2;
    }

    // Blocked before the server's thread starts, so that only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    vl::testing::FakeLinearServer server;
    for (const nlohmann::json& entry : script) {
        server.script(entry.value("operation", std::string()), vl::testing::reply_from_json(entry));
    }
    std::cout << server.url() << std::endl;

    int signal = 0;
    sigwait(&stop, &signal);
    std::cerr << "fake_linear_server: " << server.requests().size() << " requests\n";
    for (const std::string& reply : server.unused())
        std::cerr << "fake_linear_server: unused reply " << reply << "\n";
    return 0;
}
