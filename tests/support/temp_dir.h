// A fresh folder under the system's temporary folder, removed with all it
// holds when the test is done: the scratch space, sandboxed HOME and fake
// tool folder that tests make.
#pragma once

#include <filesystem>
#include <string_view>

namespace vl::support {

class TempDir {
  public:
    // The folder's name starts with `prefix`; a random tail makes it new.
    explicit TempDir(std::string_view prefix = "vorrel-linear-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    // Writes `content` to `relative`, creating the folders on the way, with
    // the given permission bits; the whole path comes back.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view content,
                                std::filesystem::perms perms = std::filesystem::perms(0644)) const;

  private:
    std::filesystem::path path_;
};

}  // namespace vl::support
