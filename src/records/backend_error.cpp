#include "records/backend_error.h"

#include <array>
#include <vector>

#include "fileio/files.h"

namespace vl::records {

namespace {

struct Form {
    std::string_view text;  // each {} takes the next of the variant's arguments
    std::uint8_t exit_status;
};

// Indexed by the variant's number.
constexpr std::array<Form, std::variant_size_v<BackendError::Variant>> kForms{{
    {"`lc` exited with code {}: {}", 1},
    {"`lc` not found on PATH. Install with: npm install -g @linear/cli", 1},
    {"GraphQL HTTP error: {}", 6},
    {"GraphQL response contained errors: {}", 2},
    {"Linear API rate limit hit; retry after {}s", 7},
    {"not found: {}", 4},
    {"auth missing or invalid (no `~/.linearctl/config.json`, no $LINEAR_API_KEY, no `op` fallback)", 5},
    {"JSON parse error: {}", 2},
    {"io error: {}", 1},
    {"backend unavailable: {}", 6},
}};

using Args = std::vector<std::string>;

Args arguments(const LcFailed& e) {
    return {std::to_string(e.code), e.stderr_text};
}
Args arguments(const LcNotFound&) {
    return {};
}
Args arguments(const GraphqlHttp& e) {
    return {e.detail};
}
Args arguments(const GraphqlErrors& e) {
    return {e.text};
}
Args arguments(const RateLimited& e) {
    return {std::to_string(e.retry_after_secs)};
}
Args arguments(const NotFound& e) {
    return {e.text};
}
Args arguments(const AuthMissing&) {
    return {};
}
Args arguments(const JsonParse& e) {
    return {e.error.display()};
}
Args arguments(const Io& e) {
    return {e.detail};
}
Args arguments(const Unavailable& e) {
    return {e.text};
}

// Fills the placeholders of the form only: a payload that itself holds {}
// is inserted as it stands.
std::string fill(std::string_view form, const Args& args) {
    std::string out;
    std::size_t next = 0;
    while (true) {
        const std::size_t at = form.find("{}");
        if (at == std::string_view::npos || next == args.size()) break;
        out.append(form.substr(0, at));
        out.append(args[next++]);
        form.remove_prefix(at + 2);
    }
    out.append(form);
    return out;
}

}  // namespace

Io Io::from_errno(int error_number) {
    return Io{fileio::error_text(error_number)};
}

std::string BackendError::message() const {
    return std::visit([&](const auto& e) { return fill(kForms[variant_.index()].text, arguments(e)); },
                      variant_);
}

std::uint8_t BackendError::exit_code() const {
    return kForms[variant_.index()].exit_status;
}

}  // namespace vl::records
