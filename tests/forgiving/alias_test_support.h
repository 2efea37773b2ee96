// A scratch directory and a controlled environment for tests that read and
// write the alias registry.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace vl::forgiving::testing {

namespace fs = std::filesystem;

// Sets or unsets one variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::set<std::string> names_in(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

inline unsigned permissions_of(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A fresh directory per test, with the registry path pointing into it and
// HOME unset, so no test can reach the real user's registry.
class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() {
        std::string pattern = (fs::temp_directory_path() / "vl-aliases-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        registry_ = dir_ / "aliases.toml";
        path_env_.emplace("VORREL_LINEAR_ALIASES_PATH", registry_.string());
    }
    ~RegistryTest() override { fs::remove_all(dir_); }

    void unset_path() { path_env_.emplace("VORREL_LINEAR_ALIASES_PATH", std::nullopt); }
    void point_at(const fs::path& path) { path_env_.emplace("VORREL_LINEAR_ALIASES_PATH", path.string()); }

    fs::path dir_;
    fs::path registry_;

  private:
    ScopedEnv home_env_{"HOME", std::nullopt};
    std::optional<ScopedEnv> path_env_;
};

}  // namespace vl::forgiving::testing
