#include "app/auth_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "records/linearctl_config.h"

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

TEST(AuthSourceError, AMalformedConfigurationNeverShowsItsValues) {
    const char* files[] = {
        R"({"profiles": {"work": "lin_api_secret\"quoted"}})",
        R"({"currentKey": 918273645})",
        R"({"currentKey": 9182.73645})",
        R"({"defaultProfile": ["lin_api_secret"]})",
        R"({"currentKey": "lin_api_secret", "profiles": 1)",
    };
    for (const char* file : files) {
        const auto parsed = records::parse_linearctl_config(file);
        ASSERT_FALSE(parsed) << file;
        const std::string message = AuthSourceError::config_malformed(parsed.error()).message();
        EXPECT_TRUE(message.starts_with("~/.linearctl/config.json malformed: ")) << message;
        EXPECT_TRUE(message.contains(" at line 1 column ")) << message;
        for (const char* secret : {"lin_api", "secret", "918273645", "9182"}) {
            EXPECT_FALSE(message.contains(secret)) << message;
        }
    }
    EXPECT_EQ(AuthSourceError::config_malformed({R"(invalid type: string "k\"ey", expected a map)", 2, 9})
                  .message(),
              "~/.linearctl/config.json malformed: invalid type: string, expected a map at line 2 column 9");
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
