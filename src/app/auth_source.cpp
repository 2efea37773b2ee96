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

}  // namespace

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
