// A stand-in for 1Password's `op`: prints $FAKE_OP_OUT, exits with
// $FAKE_OP_STATUS (0 when unset), and appends to $FAKE_OP_LOG, when set, one
// line per run: its words, then "stdin-eof" or "stdin-open".
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (const char* log_path = std::getenv("FAKE_OP_LOG")) {
        std::string line;
        for (int i = 1; i < argc; ++i) line += std::string(argv[i]) + " ";
        // The program must hand op an empty standard input, never its own.
        pollfd in{STDIN_FILENO, POLLIN, 0};
        char byte = 0;
        const bool at_eof = ::poll(&in, 1, 0) == 1 && ::read(STDIN_FILENO, &byte, 1) == 0;
        line += at_eof ? "stdin-eof\n" : "stdin-open\n";
        if (std::FILE* log = std::fopen(log_path, "a")) {
            std::fputs(line.c_str(), log);
            std::fclose(log);
        }
    }
    if (const char* out = std::getenv("FAKE_OP_OUT")) std::fputs(out, stdout);
    std::fputs("[ERROR] fake op says this on standard error\n", stderr);
    const char* status = std::getenv("FAKE_OP_STATUS");
    return status == nullptr ? 0 : std::atoi(status);
}
