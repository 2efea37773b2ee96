#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "fileio/descriptor_io.h"

extern char** environ;

namespace process {

namespace {

using Clock = std::chrono::steady_clock;

using fileio::UniqueFd;

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

using fileio::last_error;

constexpr int kOutputPipeSize = 1 << 20;

std::expected<Pipe, std::error_code> make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(last_error());
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The text in an anonymous file, read from its start.
std::expected<UniqueFd, std::error_code> make_input(std::string_view text) {
    UniqueFd fd(::memfd_create("vorrel-linear-input", MFD_CLOEXEC));
    if (!fd.valid()) return std::unexpected(last_error());
    if (auto written = fileio::write_all(fd.get(), text); !written) return std::unexpected(written.error());
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) return std::unexpected(last_error());
    return fd;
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

// NULL-terminated pointers into `texts`, which must outlive them.
std::vector<char*> pointers(const std::string* first, const std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size() + 2);
    if (first != nullptr) result.push_back(const_cast<char*>(first->c_str()));
    for (const std::string& text : texts) result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
}

// Milliseconds for poll: -1 without a deadline, never negative with one.
int poll_wait(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

struct Drained {
    std::error_code error;
    bool timed_out = false;
};

// Reads what the pipe holds straight into the end of `into`: the bytes are
// not copied on their way from the pipe to the reader of the output. A full
// buffer grows fourfold, with room for at least a pipe's worth, to a power
// of two in all with the string's terminator: a long output is copied over
// fewer times on its way and lies in a block of the size an allocator hands
// out anyway, and a short one stays in its first block.
ssize_t read_into(int fd, std::string& into) {
    constexpr std::size_t kLeastRoom = 65536;
    const std::size_t had = into.size();
    std::size_t capacity = into.capacity();
    if (capacity == had) capacity = std::max(std::bit_ceil(had + kLeastRoom + 1), 4 * (capacity + 1)) - 1;
    ssize_t n = 0;
    int error = 0;
    into.resize_and_overwrite(capacity, [&](char* p, std::size_t size) {
        n = ::read(fd, p + had, size - had);
        if (n < 0) error = errno;
        return had + static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    });
    if (n < 0) errno = error;
    return n;
}

// Reads both pipes until both are closed, whichever the child fills first,
// or until the deadline passes. EIO ends a stream too: a terminal says so
// once the last process writing to it has gone.
Drained drain(UniqueFd& out_fd, UniqueFd& err_fd, std::string& out, std::string& err,
              const std::optional<Clock::time_point>& deadline) {
    std::array<std::pair<UniqueFd*, std::string*>, 2> streams = {{{&out_fd, &out}, {&err_fd, &err}}};
    while (out_fd.get() >= 0 || err_fd.get() >= 0) {
        std::array<pollfd, 2> polled{};
        for (std::size_t i = 0; i < streams.size(); ++i) polled[i] = {streams[i].first->get(), POLLIN, 0};
        const int ready = ::poll(polled.data(), polled.size(), poll_wait(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {last_error(), false};
        }
        if (ready == 0) return {{}, true};
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            ssize_t n = 0;
            try {
                n = read_into(polled[i].fd, *streams[i].second);
            } catch (const std::bad_alloc&) {
                // Output that cannot be held is a failure like a read that
                // fails, not the end of this process.
                return {std::make_error_code(std::errc::not_enough_memory), false};
            } catch (const std::length_error&) {
                return {std::make_error_code(std::errc::not_enough_memory), false};
            }
            if (n == 0 || (n < 0 && errno == EIO)) {
                streams[i].first->reset();
            } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return {last_error(), false};
            }
        }
    }
    return {};
}

std::expected<int, std::error_code> reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(last_error());
    }
    return status;
}

// Waits for the child to end by itself until the deadline; true when it
// did. A child can close its pipes long before it ends.
bool ends_by(pid_t pid, const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return true;
    // glibc 2.36 declares pidfd_open without C linkage for C++; the call itself is plain.
    UniqueFd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!handle.valid()) return true;  // no way to wait with a limit: wait without one
    pollfd polled{handle.get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&polled, 1, poll_wait(deadline));
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;
    }
}

SpawnError failure(std::error_code error) {
    return SpawnError{false, error};
}

}  // namespace

std::expected<Outcome, SpawnError> run(const Command& command) {
    auto out_pipe = make_pipe();
    if (!out_pipe) return std::unexpected(failure(out_pipe.error()));
    // A child writing a long output waits for the reader once a megabyte
    // rather than once every 64 kB. Where the system allows no pipe that
    // large, the pipe keeps its size.
    (void)::fcntl(out_pipe->read.get(), F_SETPIPE_SZ, kOutputPipeSize);
    return run(command, OutputChannel{std::move(out_pipe->read), std::move(out_pipe->write)});
}

std::expected<Outcome, SpawnError> run(const Command& command, OutputChannel output) {
    const std::vector<char*> argv =
        command.argv ? pointers(nullptr, *command.argv) : pointers(&command.program, command.args);
    std::vector<char*> envp;
    if (command.environment) envp = pointers(nullptr, *command.environment);

    Pipe err_pipe;
    if (command.stderr_mode == Stderr::Capture) {
        auto made = make_pipe();
        if (!made) return std::unexpected(failure(made.error()));
        err_pipe = std::move(*made);
    }
    UniqueFd input;
    if (command.stdin_mode == Stdin::Text) {
        auto made = make_input(command.input);
        if (!made) return std::unexpected(failure(made.error()));
        input = std::move(*made);
    }

    // Opened here rather than named to the child, so that a missing folder
    // is not taken for a missing program.
    UniqueFd folder;
    if (command.working_directory) {
        folder = UniqueFd(::open(command.working_directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid()) return std::unexpected(failure(last_error()));
    }

    SpawnSetup setup;
    // This process ignores SIGPIPE and SIGXFSZ; the child must not inherit
    // that, or a tool writing into a closed pipe, or past its file-size
    // limit, would go on instead of stopping.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&setup.attr_, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attr_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (command.timeout) {
        // A group of its own, so that a time-out ends the grandchildren that
        // hold the pipes open too.
        ::posix_spawnattr_setpgroup(&setup.attr_, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    ::posix_spawnattr_setflags(&setup.attr_, flags);
    if (command.stdin_mode == Stdin::Null) {
        ::posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    } else if (input.valid()) {
        ::posix_spawn_file_actions_adddup2(&setup.actions_, input.get(), STDIN_FILENO);
    }
    ::posix_spawn_file_actions_adddup2(&setup.actions_, output.child.get(), STDOUT_FILENO);
    const int err_target = command.stderr_mode == Stderr::Capture ? err_pipe.write.get() : output.child.get();
    ::posix_spawn_file_actions_adddup2(&setup.actions_, err_target, STDERR_FILENO);
    if (folder.valid()) ::posix_spawn_file_actions_addfchdir_np(&setup.actions_, folder.get());

    const std::optional<Clock::time_point> deadline =
        command.timeout ? std::optional(Clock::now() + *command.timeout) : std::nullopt;
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, command.program.c_str(), &setup.actions_, &setup.attr_,
                                       argv.data(), command.environment ? envp.data() : environ);
    if (spawned != 0) {
        return std::unexpected(SpawnError{spawned == ENOENT, {spawned, std::system_category()}});
    }
    output.child.reset();
    err_pipe.write.reset();
    input.reset();
    folder.reset();

    Outcome outcome;
    const Drained drained = drain(output.own, err_pipe.read, outcome.out, outcome.err, deadline);
    if (drained.timed_out || (!drained.error && !ends_by(pid, deadline))) {
        ::kill(-pid, SIGKILL);
        outcome.timed_out = true;
    } else if (drained.error) {
        // Its output can no longer be taken: the child would only go on
        // working for nothing, or wait forever on a full pipe.
        ::kill(command.timeout ? -pid : pid, SIGKILL);
    }
    // Reap the child even when reading failed, so that no zombie is left;
    // what it wrote is let go first, as it may be all there is of memory.
    output.own.reset();
    err_pipe.read.reset();
    if (drained.error) outcome = Outcome{};
    const auto status = reap(pid);
    if (drained.error) return std::unexpected(failure(drained.error));
    if (!status) return std::unexpected(failure(status.error()));
    if (WIFEXITED(*status)) {
        outcome.exit_code = WEXITSTATUS(*status);
    } else if (WIFSIGNALED(*status)) {
        outcome.signal = WTERMSIG(*status);
    }
    return outcome;
}

}  // namespace process
