/*
 * Runs a program found on the search path and collects its output. It builds the argument list and
 * makes two close-on-exec pipes. The child gets SIGPIPE at its default action with no signals
 * blocked, stdout and stderr go to the pipes' write ends, and stdin comes from /dev/null when
 * asked. After the spawn the parent closes its write ends, reads both pipes to end of file, and
 * only then waits for the child and decodes how it ended. UniqueFd owns each descriptor, so every
 * early return closes whatever is still open.
 */
#include "app/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

extern char** environ;

namespace vl::app {

namespace {

// Owns one descriptor, with -1 meaning none; a move leaves the source at -1, so only one owner
// ever closes it.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

std::error_code last_error() {
    return {errno, std::system_category()};
}

std::expected<Pipe, std::error_code> make_pipe() {
    int fds[2];
    // Close-on-exec keeps the pipe ends out of the child; only the dup2 targets reach it, since
    // dup2's copy does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(last_error());
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The spawn attributes and file actions, released whatever happens.
class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawnattr_init(&attr_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// Reads both pipes until both are closed, whichever the child fills first.
std::error_code drain(UniqueFd& out_fd, UniqueFd& err_fd, std::string& out, std::string& err) {
    std::array<char, 65536> buffer;
    std::array<std::pair<UniqueFd*, std::string*>, 2> streams = {{{&out_fd, &out}, {&err_fd, &err}}};
    // Each stream is reset at end of file, so the loop ends once both have reached it.
    while (out_fd.get() >= 0 || err_fd.get() >= 0) {
        std::array<pollfd, 2> polled{};
        // A reset stream is -1 here, and poll skips negative descriptors, so a finished pipe can
        // stay in the array.
        for (std::size_t i = 0; i < streams.size(); ++i) polled[i] = {streams[i].first->get(), POLLIN, 0};
        // A timeout of -1 waits without limit.
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            // Hang-up also sets revents; the read that follows returns 0, which is how end of file
            // is seen.
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            const ssize_t n = ::read(polled[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                streams[i].second->append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0) {
                streams[i].first->reset();
            } else if (errno != EINTR && errno != EAGAIN) {
                return last_error();
            }
        }
    }
    return {};
}

std::expected<int, std::error_code> reap(pid_t pid) {
    int status = 0;
    // Retries when a signal interrupts the wait, and fails on any other error.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(last_error());
    }
    return status;
}

}  // namespace

std::expected<ChildResult, SpawnError> run_child(std::string_view program, std::span<const std::string> args,
                                                 ChildStdin in) {
    const std::string file(program);
    std::vector<char*> argv;
    // One slot for the program name in front and one for the terminating null.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    auto out_pipe = make_pipe();
    if (!out_pipe) return std::unexpected(SpawnError{false, out_pipe.error()});
    auto err_pipe = make_pipe();
    if (!err_pipe) return std::unexpected(SpawnError{false, err_pipe.error()});

    SpawnSetup setup;
    // This process ignores SIGPIPE; the child must not inherit that, or a
    // tool writing into a closed pipe would go on instead of stopping.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&setup.attr_, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attr_, &none);
    ::posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (in == ChildStdin::Null) {
        ::posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    ::posix_spawn_file_actions_adddup2(&setup.actions_, out_pipe->write.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions_, err_pipe->write.get(), STDERR_FILENO);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, file.c_str(), &setup.actions_, &setup.attr_, argv.data(), environ);
    if (spawned != 0) {
        // posix_spawnp returns the error number instead of setting errno. ENOENT is the one case
        // flagged as not found.
        return std::unexpected(SpawnError{spawned == ENOENT, {spawned, std::system_category()}});
    }
    // The parent's copies of the write ends must be closed, or the read ends never reach end of
    // file and drain blocks forever.
    out_pipe->write.reset();
    err_pipe->write.reset();

    ChildResult result;
    const std::error_code read_error = drain(out_pipe->read, err_pipe->read, result.out, result.err);
    // Reap the child even when reading failed, so that no zombie is left.
    out_pipe->read.reset();
    err_pipe->read.reset();
    const auto status = reap(pid);
    if (read_error) return std::unexpected(SpawnError{false, read_error});
    if (!status) return std::unexpected(SpawnError{false, status.error()});
    // A normal exit fills exit_code and a signal fills signal; any other status leaves both at
    // their defaults.
    if (WIFEXITED(*status)) {
        result.exit_code = WEXITSTATUS(*status);
    } else if (WIFSIGNALED(*status)) {
        result.signal = WTERMSIG(*status);
    }
    return result;
}

}  // namespace vl::app
