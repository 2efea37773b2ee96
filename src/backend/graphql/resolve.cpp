// Ids where users type keys, names, e-mail addresses or "me".
#include <algorithm>
#include <string_view>

#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

// Asks for the signed-in user's own id; only the "me" case uses it, with no variables.
constexpr std::string_view kViewerId = R"(
            query ViewerId {
              viewer { id }
            }
        )";

// Matches the e-mail address exactly; the id is read from the first returned node only, at
// "/users/nodes/0/id".
constexpr std::string_view kUserByEmail = R"(
            query UserByEmail($email: String!) {
              users(filter: { email: { eq: $email } }) {
                nodes { id }
              }
            }
        )";

// ASCII hex digits in either case, the only characters besides '-' that is_uuid accepts.
bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "me", "Me", "mE" or "ME": only ASCII folds, so the text stays two bytes.
bool is_me(std::string_view text) {
    return text.size() == 2 && (text[0] == 'm' || text[0] == 'M') && (text[1] == 'e' || text[1] == 'E');
}

}  // namespace

// Checks shape only: 36 characters, exactly four hyphens, the rest hex. Where the hyphens sit is
// not checked, so 32 hex digits with four hyphens anywhere also pass.
bool is_uuid(std::string_view text) {
    return text.size() == 36 && std::ranges::count(text, '-') == 4 &&
           std::ranges::all_of(text, [](char c) { return c == '-' || is_hex_digit(c); });
}

// Sends a request only for "me" or text with an '@'; any other text returns an empty optional
// without contacting the server, leaving a name lookup to the caller.
Result<std::optional<std::string>> GraphqlBackend::resolve_user_id(const std::string& user) const {
    if (is_me(user)) {
        auto data = graphql_request(*this, kViewerId, nlohmann::json::object());
        if (!data) return std::unexpected(data.error());
        const strictjson::ReleaseOnExit release_data(*data);
        return within_memory(
            [&]() -> Result<std::optional<std::string>> { return text_at(*data, "/viewer/id"); });
    }
    // Any '@' at any position makes the text an e-mail lookup; "me" was tested first, so it never
    // reaches here.
    if (user.find('@') != std::string::npos) {
        auto data = graphql_request(*this, kUserByEmail, nlohmann::json{{"email", user}});
        if (!data) return std::unexpected(data.error());
        const strictjson::ReleaseOnExit release_data(*data);
        return within_memory(
            [&]() -> Result<std::optional<std::string>> { return text_at(*data, "/users/nodes/0/id"); });
    }
    return std::nullopt;
}

// Lists non-archived teams, asking for at most 250, and compares keys exactly, so a key differing
// only in case, or a team beyond that page, ends in Unavailable.
Result<std::string> GraphqlBackend::resolve_team_id(const std::string& key) const {
    auto teams = list_teams(TeamListQuery{
        .query = std::nullopt, .include_archived = false, .order_by = std::nullopt, .limit = 250});
    if (!teams) return std::unexpected(teams.error());
    const auto found = std::ranges::find(*teams, key, &records::Team::key);
    if (found == teams->end()) return std::unexpected(records::Unavailable{"team key not found: " + key});
    return found->id;
}

}  // namespace vl::backend::graphql
