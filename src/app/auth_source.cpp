#include "app/auth_source.h"

#include <array>
#include <cstdlib>

namespace vl::app {

namespace {

struct KindText {
    std::string_view prefix;
    bool has_detail;
};

// Indexed by AuthSourceError::Kind.
constexpr std::array<KindText, 4> kMessages = {{
    {"no Linear API key found (tried ~/.linearctl/config.json, $LINEAR_API_KEY, op read)", false},
    {"io error reading auth source: ", true},
    {"~/.linearctl/config.json malformed: ", true},
    {"op read returned no key", false},
}};

// The reader names what it found as `string "..."`, `integer \`5\`` and the
// like; dropping the quoted part keeps the kind and the position, which is
// enough to find the fault, and nothing of the value.
std::string without_quoted_values(std::string_view message) {
    std::string kept;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c != '"' && c != '`') {
            kept += c;
            continue;
        }
        if (kept.ends_with(' ')) kept.pop_back();
        for (++i; i < message.size() && message[i] != c; ++i) {
            if (c == '"' && message[i] == '\\') ++i;
        }
    }
    return kept;
}

}  // namespace

AuthSourceError AuthSourceError::config_malformed(const records::JsonReadError& error) {
    return {Kind::ConfigMalformed,
            records::JsonReadError{without_quoted_values(error.message), error.line, error.column}.display()};
}

std::string AuthSourceError::message() const {
    const KindText& text = kMessages[static_cast<std::size_t>(kind_)];
    std::string message(text.prefix);
    if (text.has_detail) message += detail_;
    return message;
}

std::optional<std::filesystem::path> linearctl_config_path() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return std::nullopt;
    return std::filesystem::path(home) / ".linearctl" / "config.json";
}

}  // namespace vl::app
