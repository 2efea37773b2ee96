// A scratch folder and a controlled environment for tests that read and
// write the alias registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vl::forgiving::testing {

// A fresh folder per test, with the registry path pointing into it and
// HOME unset, so no test can reach the real user's registry.
class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() { point_at(registry_); }

    void unset_path() { path_env_.emplace("VORREL_LINEAR_ALIASES_PATH", std::nullopt); }
    void point_at(const std::filesystem::path& path) {
        path_env_.emplace("VORREL_LINEAR_ALIASES_PATH", path.string());
    }

  private:
    support::TempDir folder_{"vl-aliases"};

  protected:
    const std::filesystem::path dir_ = folder_.path();
    const std::filesystem::path registry_ = dir_ / "aliases.toml";

  private:
    support::ScopedEnv home_env_{"HOME", std::nullopt};
    std::optional<support::ScopedEnv> path_env_;
};

}  // namespace vl::forgiving::testing
