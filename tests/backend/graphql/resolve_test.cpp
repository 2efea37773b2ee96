/*
 * Tests how GraphqlBackend turns a user or team reference into an id. It covers is_uuid's shape
 * check, resolve_user_id's choice between the viewer query, the e-mail query and no request at
 * all, and resolve_team_id's exact key match over one team list. Each case builds a fresh
 * ScriptedBackend and queues the answers the fake HTTP client returns in order. It then runs one
 * call and reads back how many requests went out, with the operation name and variables of each.
 */
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"

namespace vl::backend::graphql {
namespace {

using nlohmann::json;
using testing::ScriptedBackend;

// The resolved id, or "<error>" when resolution failed.
std::optional<std::string> id_of(const Result<std::optional<std::string>>& result) {
    // Mapping a failed Result to a string that no case expects keeps an error apart from an empty
    // optional, so a test that wants "no id" fails if the call errors instead.
    return result ? *result : std::optional<std::string>("<error>");
}

// The cases show the check only counts: 36 characters, exactly four dashes in any position, and
// hex digits of either case everywhere else. The last case has 34 ASCII characters plus two
// non-ASCII bytes, so it reaches 36 bytes with four dashes yet still fails on the digits.
TEST(IsUuid, CountsLengthDashesAndHexDigitsOnly) {
    const struct {
        std::string text;
        bool uuid;
    } cases[] = {
        {"123e4567-e89b-12d3-a456-426614174000", true},
        {"ABCDEF00-0000-0000-0000-0000000000FF", true},
        {"----0123456789abcdef0123456789abcdef", true},  // the dashes may stand anywhere
        {"123e4567-e89b-12d3-a456-42661417400", false},  // 35
        {"123e4567-e89b-12d3-a456-4266141740000", false},
        {"123e4567-e89b-12d3-a456x426614174000", false},  // three dashes
        {"123e4567-e89b-12d3-a456--26614174000", false},  // five dashes
        {"123e4567-e89b-12d3-a456-42661417400g", false},
        {"", false},
        {"123e4567-e89b-12d3-a456-4266141740\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_uuid(c.text), c.uuid);
    }
}

// Only these two letters match, in any case; the query text is compared whole, indentation
// included, and the variables must be an empty object rather than absent.
TEST(ResolveUserId, MeInAnyAsciiCaseAsksForTheViewer) {
    for (const char* me : {"me", "Me", "mE", "ME"}) {
        ScriptedBackend s;
        s.http->answer_data({{"viewer", {{"id", "u-viewer"}}}});
        EXPECT_EQ(id_of(s.backend.resolve_user_id(me)), std::optional<std::string>("u-viewer")) << me;
        ASSERT_EQ(s.sent(), 1u);
        EXPECT_EQ(s.query(0),
                  "\n            query ViewerId {\n              viewer { id }\n            }\n        ");
        EXPECT_EQ(s.variables(0), json::object());
    }
}

// Without an "@" nothing but "me" is looked up, so padded "me", a name and even a UUID give an
// empty id with zero requests.
TEST(ResolveUserId, TextsWithoutAtSignSendNothing) {
    for (const char* text : {"me ", " me", "m", "Ann Smith", "123e4567-e89b-12d3-a456-426614174000", ""}) {
        ScriptedBackend s;
        EXPECT_EQ(id_of(s.backend.resolve_user_id(text)), std::optional<std::string>()) << text;
        EXPECT_EQ(s.sent(), 0u);
    }
}

// The only test for an address is the "@" itself, so "@" alone and text ending in "@" are sent
// too; of several matching nodes the first node's id wins.
TEST(ResolveUserId, AnyTextWithAnAtSignAsksByEmail) {
    for (const char* email : {"ann@example.com", "@", "not an address@"}) {
        ScriptedBackend s;
        s.http->answer_data({{"users", {{"nodes", {{{"id", "u1"}}, {{"id", "u2"}}}}}}});
        EXPECT_EQ(id_of(s.backend.resolve_user_id(email)), std::optional<std::string>("u1"));
        ASSERT_EQ(s.sent(), 1u);
        EXPECT_EQ(s.operation(0), "UserByEmail");
        EXPECT_EQ(s.variables(0), (json{{"email", email}}));
    }
}

// A null viewer, a numeric id, null data, array data or an empty node list all yield an empty id,
// not an error.
TEST(ResolveUserId, AnswersWithoutAStringIdGiveNone) {
    for (const json& data : {json::parse(R"({"viewer": null})"), json::parse(R"({"viewer": {"id": 5}})"),
                             json(nullptr), json::parse(R"([])")}) {
        ScriptedBackend s;
        s.http->answer_data(data);
        EXPECT_EQ(id_of(s.backend.resolve_user_id("me")), std::optional<std::string>()) << data.dump();
    }
    ScriptedBackend s;
    s.http->answer_data({{"users", {{"nodes", json::array()}}}});
    EXPECT_EQ(id_of(s.backend.resolve_user_id("a@b")), std::optional<std::string>());
}

// An "errors" array in the body becomes GraphqlErrors holding that array re-dumped as compact
// JSON, its spaces dropped.
TEST(ResolveUserId, RequestErrorsComeBackUnchanged) {
    ScriptedBackend s;
    s.http->answer_body(R"({"errors": [{"message": "boom"}]})");
    const auto result = s.backend.resolve_user_id("a@b");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), records::BackendError(records::GraphqlErrors{R"([{"message":"boom"}])"}));
}

// One ListTeams request asks for 250 teams with an empty filter and archived teams left out.
// Matching is case-sensitive and takes the first equal key, so "ENG" picks t2 over t3.
TEST(ResolveTeamId, ListsTheFirst250TeamsAndMatchesTheKeyExactly) {
    const json teams = {{"teams",
                         {{"nodes",
                           {{{"id", "t1"}, {"key", "eng"}, {"name", "Lower"}},
                            {{"id", "t2"}, {"key", "ENG"}, {"name", "Upper"}},
                            {{"id", "t3"}, {"key", "ENG"}, {"name", "Second"}}}}}}};
    ScriptedBackend s;
    s.http->answer_data(teams);
    EXPECT_EQ(s.backend.resolve_team_id("ENG"), "t2");
    ASSERT_EQ(s.sent(), 1u);
    EXPECT_EQ(s.operation(0), "ListTeams");
    EXPECT_EQ(s.variables(0), (json{{"filter", json::object()}, {"first", 250}, {"includeArchived", false}}));

    // A key differing in case or by a trailing space, a team id, or an empty key is reported as
    // Unavailable naming the key, not as NotFound.
    for (const char* key : {"Eng", "ENG ", "t1", ""}) {
        ScriptedBackend miss;
        miss.http->answer_data(teams);
        EXPECT_EQ(miss.backend.resolve_team_id(key),
                  std::unexpected(records::BackendError(
                      records::Unavailable{std::string("team key not found: ") + key})));
    }
    // Null nodes read as an empty list and give the same miss.
    ScriptedBackend none;
    none.http->answer_data({{"teams", {{"nodes", nullptr}}}});
    EXPECT_EQ(none.backend.resolve_team_id("ENG"),
              std::unexpected(records::BackendError(records::Unavailable{"team key not found: ENG"})));
}

}  // namespace
}  // namespace vl::backend::graphql
