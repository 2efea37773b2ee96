#include "app/auth_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vl::app {
namespace {

TEST(AuthSourceError, MessagesAreFixedAndNameTheFileWithTilde) {
    EXPECT_EQ(AuthSourceError::no_key_found().message(),
              "no Linear API key found (tried ~/.linearctl/config.json, $LINEAR_API_KEY, op read)");
    EXPECT_EQ(AuthSourceError::source_io(std::make_error_code(std::errc::permission_denied)).message(),
              "io error reading auth source: Permission denied");
    EXPECT_EQ(AuthSourceError::config_malformed({"EOF while parsing an object", 1, 2}).message(),
              "~/.linearctl/config.json malformed: EOF while parsing an object at line 1 column 2");
    EXPECT_EQ(AuthSourceError::op_returned_no_key().message(), "op read returned no key");
}

// Sets HOME for one test and puts the old value back.
class HomeOverride {
  public:
    explicit HomeOverride(const char* value) {
        if (const char* old = std::getenv("HOME")) saved_ = old;
        if (value) {
            ::setenv("HOME", value, 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    ~HomeOverride() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

  private:
    std::optional<std::string> saved_;
};

TEST(LinearctlConfigPath, JoinsHomeAsItIs) {
    {
        HomeOverride home("/home/sam");
        EXPECT_EQ(linearctl_config_path(), std::filesystem::path("/home/sam/.linearctl/config.json"));
    }
    {
        HomeOverride home("");
        EXPECT_EQ(linearctl_config_path(), std::filesystem::path(".linearctl/config.json"));
    }
    {
        HomeOverride home("~");
        EXPECT_EQ(linearctl_config_path(), std::filesystem::path("~/.linearctl/config.json"));
    }
    {
        HomeOverride home(nullptr);
        EXPECT_EQ(linearctl_config_path(), std::nullopt);
    }
}

}  // namespace
}  // namespace vl::app
