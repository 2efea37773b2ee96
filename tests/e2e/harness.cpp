#include "e2e/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vl::e2e {

namespace fs = std::filesystem;

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);

// Variables a sanitizer build needs to behave the same in the child.
constexpr std::array<const char*, 3> kPassedThrough = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

struct Channel {
    Fd read;   // kept by the harness
    Fd write;  // handed to the program
};

Channel make_pipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    return {Fd(fds[0]), Fd(fds[1])};
}

// A terminal that passes bytes through unchanged, so that the output can be
// compared exactly (no "\r\n" for "\n").
Channel make_terminal() {
    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    winsize size{24, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, &raw, &size) != 0) throw std::runtime_error("openpty failed");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return {Fd(master), Fd(slave)};
}

Fd make_stdin(std::string_view text) {
    Fd fd(::memfd_create("vorrel-linear-stdin", MFD_CLOEXEC));
    if (fd.get() < 0) throw std::runtime_error("memfd_create failed");
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n <= 0) throw std::runtime_error("stdin write failed");
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd.get(), 0, SEEK_SET);
    return fd;
}

std::vector<std::string> environment(const Sandbox& sandbox, const Invocation& invocation) {
    std::map<std::string, std::optional<std::string>> vars;
    vars["HOME"] = sandbox.home().string();
    vars["PATH"] = sandbox.bin().string() + ":/usr/local/bin:/usr/bin:/bin";
    for (const char* name : kPassedThrough) {
        if (const char* value = std::getenv(name)) vars[name] = value;
    }
    for (const auto& [name, value] : invocation.env) vars[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : vars) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Reads every channel to its end (a terminal reports EIO once the program
// and its children have let go of it), or until the deadline.
bool collect(std::vector<std::pair<Fd*, std::string*>> channels,
             std::chrono::steady_clock::time_point deadline) {
    std::array<char, 65536> buffer;
    for (;;) {
        std::vector<pollfd> polled;
        for (auto& [fd, text] : channels) {
            if (fd->get() >= 0) polled.push_back({fd->get(), POLLIN, 0});
        }
        if (polled.empty()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (::poll(polled.data(), polled.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
        for (auto& [fd, text] : channels) {
            if (fd->get() < 0) continue;
            for (const pollfd& p : polled) {
                if (p.fd != fd->get() || p.revents == 0) continue;
                const ssize_t n = ::read(fd->get(), buffer.data(), buffer.size());
                if (n > 0) {
                    text->append(buffer.data(), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    fd->reset();
                }
            }
        }
    }
}

}  // namespace

void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "{out: " << testing::PrintToString(outcome.out) << ", err: " << testing::PrintToString(outcome.err)
        << ", status: " << outcome.status << "}";
}

Sandbox::Sandbox() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        home_ = base / ("vorrel-linear-e2e-" + std::to_string(random()));
        if (fs::create_directory(home_)) break;
    }
    fs::create_directory(bin());
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    // A test may leave read-only directories behind; open them up first.
    for (auto it = fs::recursive_directory_iterator(home_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(home_, ignored);
}

fs::path Sandbox::write(std::string_view relative, std::string_view content, fs::perms perms) const {
    const fs::path path = home_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), content.size());
    fs::permissions(path, perms);
    return path;
}

fs::path Sandbox::install_tool(std::string_view name, std::string_view script) const {
    return write((fs::path("bin") / name).string(), script, fs::perms(0755));
}

std::optional<std::string> Sandbox::read(std::string_view relative) const {
    std::ifstream in(home_ / relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

Outcome run_or_throw(const Sandbox& sandbox, const Invocation& invocation) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    Fd in = make_stdin(invocation.stdin_text);
    Channel out = invocation.terminal == Terminal::None ? make_pipe() : make_terminal();
    Channel err = make_pipe();
    if (invocation.closed_stdout) out.read.reset();

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in.get(), STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    const int err_target =
        invocation.terminal == Terminal::StdoutAndStderr ? out.write.get() : err.write.get();
    ::posix_spawn_file_actions_adddup2(&actions, err_target, STDERR_FILENO);

    std::vector<std::string> args;
    if (!invocation.empty_argv) {
        args.push_back(invocation.program_name.value_or(VL_BINARY));
        args.insert(args.end(), invocation.words.begin(), invocation.words.end());
    }
    std::vector<std::string> env = environment(sandbox, invocation);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, VL_BINARY, &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {"", std::string("cannot start ") + VL_BINARY + ": " + std::strerror(spawned), -1};
    in.reset();
    out.write.reset();
    err.write.reset();

    Outcome outcome;
    std::vector<std::pair<Fd*, std::string*>> channels = {{&out.read, &outcome.out}};
    if (invocation.terminal != Terminal::StdoutAndStderr) channels.push_back({&err.read, &outcome.err});
    const bool finished = collect(channels, deadline);
    if (!finished) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished) {
        outcome.status = -1;
    } else if (WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.status = 128 + WTERMSIG(status);
    }
    return outcome;
}

}  // namespace

Outcome run(const Sandbox& sandbox, const Invocation& invocation) {
    try {
        return run_or_throw(sandbox, invocation);
    } catch (const std::exception& e) {
        return {"", std::string("harness: ") + e.what(), -1};
    }
}

}  // namespace vl::e2e
