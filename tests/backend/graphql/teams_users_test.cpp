/*
 * Tests GraphqlBackend's team and user operations: the exact stored query texts, the variables
 * built from TeamListQuery and UserListQuery, and how answer nodes map to records. It also covers
 * the chain of requests get_user makes to settle a reference. Answers queued on the scripted HTTP
 * client are consumed one per request in order. Each test therefore queues exactly the answers its
 * calls will use, and checks sent() to see which requests a path skipped.
 */
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"

namespace vl::backend::graphql {
namespace {

using nlohmann::json;
using testing::ScriptedBackend;

constexpr const char* kUuid = testing::kSomeUuid;

// Wraps nodes in the {"teams":{"nodes":...}} shape the list answers share; users below does the
// same under "users".
json teams(json nodes) {
    return {{"teams", {{"nodes", std::move(nodes)}}}};
}
json users(json nodes) {
    return {{"users", {{"nodes", std::move(nodes)}}}};
}

// Each text as stored, by its length: a stray or missing space shows.
TEST(TeamsUsers, StoredTextLengths) {
    // The five answers line up with the five calls below; get_team("ENG") is not a UUID, so it
    // asks by key and consumes the list answer.
    ScriptedBackend s;
    s.http->answer_data(teams(json::array()));
    s.http->answer_data({{"team", {{"id", kUuid}}}});
    s.http->answer_data(teams({{{"id", "t"}}}));
    s.http->answer_data(users(json::array()));
    s.http->answer_data({{"user", {{"id", kUuid}}}});
    (void)s.backend.list_teams({});
    (void)s.backend.get_team(kUuid);
    (void)s.backend.get_team("ENG");
    (void)s.backend.list_users({});
    (void)s.backend.get_user(kUuid);
    // Comparing whole lengths catches any change of spacing or indentation in the stored query
    // texts, which comparing only the operation name would miss.
    const std::pair<const char*, std::size_t> expected[] = {
        {"ListTeams", 257}, {"GetTeam", 125}, {"GetTeamByKey", 140}, {"ListUsers", 205}, {"GetUser", 118}};
    ASSERT_EQ(s.sent(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s.operation(i), expected[i].first);
        EXPECT_EQ(s.query(i).size(), expected[i].second) << expected[i].first;
    }
    EXPECT_TRUE(s.query(1).ends_with("\n                }\n            "));
}

// Three rules show here: an absent limit gives 50, a limit of 0 is sent as 1, and a present query,
// even an empty one, adds a name "contains" filter. order_by never reaches the variables.
TEST(ListTeams, VariablesAndMapping) {
    const struct {
        TeamListQuery query;
        json variables;
    } cases[] = {
        {{.query = "Eng", .limit = 10},
         {{"filter", {{"name", {{"contains", "Eng"}}}}}, {"first", 10}, {"includeArchived", false}}},
        {{.query = "", .include_archived = true, .limit = 0},
         {{"filter", {{"name", {{"contains", ""}}}}}, {"first", 1}, {"includeArchived", true}}},
        {{.order_by = "createdAt"}, {{"filter", json::object()}, {"first", 50}, {"includeArchived", false}}},
    };
    for (const auto& c : cases) {
        ScriptedBackend s;
        // The second node has a numeric id and the third is null; both map to an empty Team kept
        // in its place, so the result has one entry per node.
        s.http->answer_data(
            teams({{{"id", "t1"}, {"key", "ENG"}, {"name", "Engineering"}}, {{"id", 1}}, nullptr}));
        EXPECT_EQ(s.backend.list_teams(c.query),
                  (std::vector<records::Team>{{"t1", "ENG", "Engineering"}, {}, {}}));
        EXPECT_EQ(s.variables(0), c.variables);
    }
    // A null "teams" gives an empty list rather than an error.
    ScriptedBackend missing;
    missing.http->answer_data({{"teams", nullptr}});
    EXPECT_EQ(missing.backend.list_teams({}), std::vector<records::Team>{});
}

// A UUID is fetched by id; any other text filters teams by exact key and takes the first node,
// here t1 over t2.
TEST(GetTeam, UuidByIdAnyOtherTextByKey) {
    ScriptedBackend by_id;
    by_id.http->answer_data({{"team", {{"id", kUuid}, {"key", "ENG"}, {"name", "E"}}}});
    EXPECT_EQ(by_id.backend.get_team(kUuid), (records::Team{kUuid, "ENG", "E"}));
    EXPECT_EQ(by_id.variables(0), (json{{"id", kUuid}}));

    ScriptedBackend by_key;
    by_key.http->answer_data(teams({{{"id", "t1"}, {"key", "ENG"}, {"name", "First"}}, {{"id", "t2"}}}));
    EXPECT_EQ(by_key.backend.get_team("ENG"), (records::Team{"t1", "ENG", "First"}));
    EXPECT_EQ(by_key.variables(0), (json{{"filter", {{"key", {{"eq", "ENG"}}}}}}));

    // A null first node still counts as found and yields an empty Team.
    ScriptedBackend null_first;
    null_first.http->answer_data(teams({nullptr}));
    EXPECT_EQ(null_first.backend.get_team("ENG"), records::Team{});
}

// A missing or null team, an empty or null node list, and null data all give NotFound holding the
// text exactly as the caller passed it.
TEST(GetTeam, NothingFoundCarriesTheTextAsTyped) {
    const std::pair<const char*, json> cases[] = {{kUuid, {{"team", nullptr}}},
                                                  {kUuid, json::object()},
                                                  {"eng", teams(json::array())},
                                                  {"eng", {{"teams", {{"nodes", nullptr}}}}},
                                                  {"eng", nullptr}};
    for (const auto& [text, data] : cases) {
        ScriptedBackend s;
        s.http->answer_data(data);
        EXPECT_EQ(s.backend.get_team(text), std::unexpected(records::BackendError(records::NotFound{text})))
            << data.dump();
    }
}

// active=true adds an "eq true" filter beside the name filter, while false adds nothing.
// include_archived is not sent for users, and a limit of 0 again becomes 1.
TEST(ListUsers, FilterNameAndActiveOnly) {
    const struct {
        UserListQuery query;
        json variables;
    } cases[] = {
        {{.query = "ann", .active = true, .limit = 5},
         {{"filter", {{"active", {{"eq", true}}}, {"name", {{"contains", "ann"}}}}}, {"first", 5}}},
        {{.query = "ann", .active = false}, {{"filter", {{"name", {{"contains", "ann"}}}}}, {"first", 50}}},
        {{.include_archived = true, .limit = 0}, {{"filter", json::object()}, {"first", 1}}},
    };
    for (const auto& c : cases) {
        ScriptedBackend s;
        // A null e-mail maps to no e-mail, and a non-boolean "active" such as "yes" reads as true.
        s.http->answer_data(users({{{"id", "u1"}, {"name", "Ann"}, {"email", "a@x"}, {"active", false}},
                                   {{"id", "u2"}, {"name", "Bo"}, {"email", nullptr}, {"active", "yes"}}}));
        EXPECT_EQ(
            s.backend.list_users(c.query),
            (std::vector<records::User>{{"u1", "Ann", "a@x", false}, {"u2", "Bo", std::nullopt, true}}));
        EXPECT_EQ(s.variables(0), c.variables);
    }
}

// A UUID needs one GetUser request; "me" in any case first asks ViewerId, then GetUser with the
// viewer's id.
TEST(GetUser, ResolutionOrder) {
    const json user = {{"user", {{"id", "u9"}, {"name", "Viewer"}, {"email", "v@x"}, {"active", true}}}};
    const records::User found{"u9", "Viewer", "v@x", true};

    ScriptedBackend by_uuid;
    by_uuid.http->answer_data(user);
    EXPECT_EQ(by_uuid.backend.get_user(kUuid), found);
    EXPECT_EQ(by_uuid.sent(), 1u);
    EXPECT_EQ(by_uuid.variables(0), (json{{"id", kUuid}}));

    ScriptedBackend me;
    me.http->answer_data({{"viewer", {{"id", "u9"}}}});
    me.http->answer_data(user);
    EXPECT_EQ(me.backend.get_user("ME"), found);
    EXPECT_EQ(me.operation(0), "ViewerId");
    EXPECT_EQ(me.variables(1), (json{{"id", "u9"}}));

    // The first user whose name, or else e-mail, equals the text.
    ScriptedBackend by_list;
    // Tracing "Ann": u1 fails on case in both fields and u2 matches on its e-mail, so u2 is
    // fetched even though u3's name matches later. The second answer supplies the record, which is
    // why the result is u9.
    by_list.http->answer_data(users({{{"id", "u1"}, {"name", "ann"}, {"email", "x@y"}},
                                     {{"id", "u2"}, {"name", "Bob"}, {"email", "Ann"}},
                                     {{"id", "u3"}, {"name", "Ann"}}}));
    by_list.http->answer_data(user);
    EXPECT_EQ(by_list.backend.get_user("Ann"), found);
    EXPECT_EQ(by_list.operation(0), "ListUsers");
    EXPECT_EQ(by_list.variables(0), (json{{"filter", {{"name", {{"contains", "Ann"}}}}}, {"first", 250}}));
    EXPECT_EQ(by_list.variables(1), (json{{"id", "u2"}}));
}

// Every unknown reference ends in NotFound carrying the caller's text, not any id found on the
// way.
TEST(GetUser, NotFoundCarriesTheCallersText) {
    // An unknown e-mail: UserByEmail, then the name list, and no GetUser.
    ScriptedBackend email;
    email.http->answer_data(users(json::array()));
    email.http->answer_data(users({{{"id", "u1"}, {"name", "Ann"}}}));
    EXPECT_EQ(email.backend.get_user("ann@x"),
              std::unexpected(records::BackendError(records::NotFound{"ann@x"})));
    ASSERT_EQ(email.sent(), 2u);
    EXPECT_EQ(email.operation(0), "UserByEmail");
    EXPECT_EQ(email.operation(1), "ListUsers");

    // Name matching is case-sensitive, so "ann" misses "Ann" after the single list request.
    ScriptedBackend case_differs;
    case_differs.http->answer_data(users({{{"id", "u1"}, {"name", "Ann"}}}));
    EXPECT_EQ(case_differs.backend.get_user("ann"),
              std::unexpected(records::BackendError(records::NotFound{"ann"})));

    // A null user from the final GetUser request is a miss as well, reported with "me" rather than
    // the viewer's id.
    ScriptedBackend null_user;
    null_user.http->answer_data({{"viewer", {{"id", "u9"}}}});
    null_user.http->answer_data({{"user", nullptr}});
    EXPECT_EQ(null_user.backend.get_user("me"),
              std::unexpected(records::BackendError(records::NotFound{"me"})));
}

// A GraphQL error on the ViewerId request returns at once, so no GetUser follows.
TEST(GetUser, ErrorsStopAtTheFirstRequest) {
    ScriptedBackend s;
    s.http->answer_body(R"({"errors": [{"message": "x"}]})");
    const auto result = s.backend.get_user("me");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<records::GraphqlErrors>());
    EXPECT_EQ(s.sent(), 1u);
}

}  // namespace
}  // namespace vl::backend::graphql
