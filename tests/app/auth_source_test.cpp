/*
 * Tests the fixed texts of AuthSourceError and linearctl_config_path's joining of HOME. A
 * malformed configuration reported by records::parse_linearctl_config keeps the parser's reason
 * and its line and column. Any string value taken from the file is left out of the message, since
 * it may hold a key.
 */
#include "app/auth_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "records/linearctl_config.h"
#include "support/scoped_env.h"

namespace vl::app {
namespace {

TEST(AuthSourceError, MessagesAreFixedAndNameTheFileWithTilde) {
    EXPECT_EQ(AuthSourceError::no_key_found().message(),
              "no Linear API key found (tried ~/.linearctl/config.json, $LINEAR_API_KEY, op read)");
    // An I/O error gives the system's text followed by its error number in parentheses.
    EXPECT_EQ(AuthSourceError::source_io(std::make_error_code(std::errc::permission_denied)).message(),
              "io error reading auth source: Permission denied (os error 13)");
    EXPECT_EQ(AuthSourceError::config_malformed({"EOF while parsing an object", 1, 2}).message(),
              "~/.linearctl/config.json malformed: EOF while parsing an object at line 1 column 2");
    EXPECT_EQ(AuthSourceError::op_returned_no_key().message(), "op read returned no key");
}

// Only a string taken from the file is left out: it may be a key in the
// wrong place. What the reader says of the file's shape stays whole.
TEST(AuthSourceError, AMalformedConfigurationLeavesOutOnlyItsStrings) {
    struct Case {
        const char* file;
        const char* message;
    };
    // In each case the message says only "string" or "sequence" where the file held a string;
    // numbers, field names and positions are kept. The first case's escaped quote shows that an
    // embedded quote does not leak the text that follows it.
    const Case cases[] = {
        {R"({"profiles": {"work": "lin_api_secret\"quoted"}})",
         "invalid type: string, expected struct LinearctlProfile at line 1 column 46"},
        {R"({"defaultProfile": "lin_api_secret", "currentKey" "k"})", "expected `:` at line 1 column 51"},
        {R"({"currentKey": "lin_api_secret" "profiles": {}})", "expected `,` or `}` at line 1 column 33"},
        {R"({"currentKey": "a", "currentKey": "b"})", "duplicate field `currentKey` at line 1 column 32"},
        {R"({"currentKey": 5})", "invalid type: integer `5`, expected a string at line 1 column 16"},
        {R"({"currentKey": 9182.5})",
         "invalid type: floating point `9182.5`, expected a string at line 1 column 21"},
        {R"({"defaultProfile": ["lin_api_secret"]})",
         "invalid type: sequence, expected a string at line 1 column 19"},
    };
    for (const Case& c : cases) {
        const auto parsed = records::parse_linearctl_config(c.file);
        ASSERT_FALSE(parsed) << c.file;
        EXPECT_EQ(AuthSourceError::config_malformed(parsed.error()).message(),
                  std::string("~/.linearctl/config.json malformed: ") + c.message)
            << c.file;
    }
    EXPECT_EQ(AuthSourceError::config_malformed({"missing field `id`", 1, 2}).message(),
              "~/.linearctl/config.json malformed: missing field `id` at line 1 column 2");
}

TEST(LinearctlConfigPath, JoinsHomeAsItIs) {
    // HOME is joined without expansion: an empty value gives a relative path, "~" stays literal,
    // and an unset HOME gives no path.
    const struct {
        std::optional<std::string> home;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"/home/sam", "/home/sam/.linearctl/config.json"},
        {"", ".linearctl/config.json"},
        {"~", "~/.linearctl/config.json"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case sets HOME, or leaves it unset for nullopt, only for its own iteration.
        const support::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(linearctl_config_path(), c.path) << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace vl::app
