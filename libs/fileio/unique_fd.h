// The one owner of a file descriptor: closed when the owner goes, whatever
// path a function leaves by.
#pragma once

#include <string_view>
#include <system_error>

namespace fileio {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }

    // Hands the descriptor over; the owner holds none afterwards.
    int release() noexcept;
    // Closes the one held, if any, and takes `fd` in its place.
    void reset(int fd = -1) noexcept;
    // Closes now and says how that went: some file systems (NFS) report a
    // failed write only when the file is closed.
    std::error_code close() noexcept;

  private:
    int fd_ = -1;
};

// errno as an error code of the system's category.
std::error_code last_error() noexcept;

// Writes the whole text, however many writes the descriptor takes and
// whatever signals interrupt them; the first failure stops it.
std::error_code write_all(int fd, std::string_view text) noexcept;

}  // namespace fileio
