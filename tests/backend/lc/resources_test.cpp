
/*
 * Tests that the lc backend's team, user, label, cycle and document calls pass their words to `lc`
 * in a fixed order, and that they turn its JSON answers into records. The `fake` from `LcTest` is
 * scripted with an answer for each resource and action. The last number given to `answer` picks
 * which call receives it: in `ListsHoldOneRecordPerElement`, three user-list answers numbered 0 to
 * 2 serve three calls in a row. `SetUp` gives every call that a test leaves unscripted a JSON
 * null. A null reads as an empty record, so each test scripts only the answers it checks.
 */
#include "lc_test_support.h"

namespace vl::backend::lc {
namespace {

using nlohmann::json;
using records::Cycle;
using records::Document;
using records::Label;
using records::Team;
using records::User;

class LcResources : public LcTest {
  protected:
    // Runs before each test. Without it, a call that a test does not script, such as `get_team` in
    // `OnlyTheTopLevelOfASingleAnswerIsRead`, would have no answer at all.
    void SetUp() override {
        for (const char* resource : {"team", "user", "label", "cycle", "document"}) {
            fake.answer_any(resource, {.out = "null"});
        }
    }
};

TEST_F(LcResources, EachOperationPassesItsWordsInTheirFixedOrder) {
    // Each row holds a name, a call on the backend and the exact words that call must give `lc`.
    // The rows pin several rules. An unset limit becomes `--limit 50`, but an explicit 0 is kept.
    // Empty strings and padded values such as " ENG " are passed unchanged. True booleans become
    // bare flags. Unset optional fields, such as the label's team, leave out both the flag and its
    // value.
    const WordsCase table[] = {
        {"teams, nothing set",
         [](auto& b) { return b.list_teams({.limit = 0}).has_value(); },
         {"team", "list", "--limit", "0"}},
        {"teams, all set",
         [](auto& b) {
             return b
                 .list_teams({.query = "q", .include_archived = true, .order_by = "createdAt", .limit = 7})
                 .has_value();
         },
         {"team", "list", "--query", "q", "--include-archived", "--order-by", "createdAt", "--limit", "7"}},
        {"team get", [](auto& b) { return b.get_team(" ENG ").has_value(); }, {"team", "get", " ENG "}},
        {"users, empty query",
         [](auto& b) {
             return b
                 .list_users({.query = "", .active = true, .include_archived = true, .limit = 4294967295u})
                 .has_value();
         },
         {"user", "list", "--query", "", "--active", "--include-archived", "--limit", "4294967295"}},
        {"users, nothing set",
         [](auto& b) { return b.list_users({}).has_value(); },
         {"user", "list", "--limit", "50"}},
        {"user get", [](auto& b) { return b.get_user("me").has_value(); }, {"user", "get", "me"}},
        {"labels",
         [](auto& b) { return b.list_labels({.team = "ENG", .limit = 3}).has_value(); },
         {"label", "list", "--team", "ENG", "--limit", "3"}},
        {"labels, no team",
         [](auto& b) { return b.list_labels({.limit = 3}).has_value(); },
         {"label", "list", "--limit", "3"}},
        {"label create, required empty",
         [](auto& b) { return b.create_label({.name = "", .color = ""}).has_value(); },
         {"label", "create", "--name", "", "--color", ""}},
        {"label create, all set",
         [](auto& b) {
             return b.create_label({.name = "bug", .color = "#f00", .description = "@file", .team = "ENG"})
                 .has_value();
         },
         {"label", "create", "--name", "bug", "--color", "#f00", "--description", "@file", "--team", "ENG"}},
        {"cycles",
         [](auto& b) { return b.list_cycles({.team = "ENG", .limit = 2}).has_value(); },
         {"cycle", "list", "--team", "ENG", "--limit", "2"}},
        {"cycles, typed",
         [](auto& b) { return b.list_cycles({.team = "", .type = "current"}).has_value(); },
         {"cycle", "list", "--team", "", "--type", "current", "--limit", "50"}},
        {"documents",
         [](auto& b) { return b.list_documents({.query = "spec", .limit = 1}).has_value(); },
         {"document", "list", "--query", "spec", "--limit", "1"}},
        {"document get",
         [](auto& b) { return b.get_document("slug", false).has_value(); },
         {"document", "get", "slug"}},
        {"document get, content",
         [](auto& b) { return b.get_document("slug", true).has_value(); },
         {"document", "get", "slug", "--content"}},
    };
    // Compares the words each row's call gave `lc` with the row's expected words.
    expect_words(table);
}

// A list keeps one record for each element of its answer, in order, and never drops one. An
// element that can't be read becomes an empty record. An element given as an array is read by
// position. Here `{"id": 5}` has an id of the wrong type, so the third team is `Team{}`, and the
// list still has three entries.
TEST_F(LcResources, ListsHoldOneRecordPerElement) {
    fake.answer("team", "list", {.out = R"({"nodes": [{"id": "t1", "key": "A", "name": "Alpha"},
        ["t2", "B", "Beta"], {"id": 5}]})"},
                0);
    const auto teams = backend.list_teams({});
    ASSERT_TRUE(teams);
    EXPECT_EQ(*teams, (std::vector<Team>{{"t1", "A", "Alpha"}, {"t2", "B", "Beta"}, {}}));

    // The three answers show three shapes. A `nodes` that is not an array gives an empty list. A
    // bare object counts as a single element. A bare string becomes one default user, whose active
    // flag is true: it is not false as in the second answer.
    fake.answer("user", "list", {.out = R"({"nodes": "none"})"}, 0)
        .answer("user", "list", {.out = R"({"id": "u", "name": "U", "active": false})"}, 1)
        .answer("user", "list", {.out = "\"just text\""}, 2);
    EXPECT_EQ(backend.list_users({}), std::vector<User>{});
    EXPECT_EQ(backend.list_users({}), (std::vector<User>{{"u", "U", std::nullopt, false}}));
    EXPECT_EQ(backend.list_users({}), (std::vector<User>{{"", "", std::nullopt, true}}));
}

// Single answers are read only from their top-level keys. The label arrives wrapped under "label",
// so none of its fields are found and the result is `Label{}`. In the document, a numeric `url`
// does not stop id, title and content from being read.
TEST_F(LcResources, OnlyTheTopLevelOfASingleAnswerIsRead) {
    fake.answer("label", "create", {.out = R"({"label": {"id": "l", "name": "bug", "color": "#f00"}})"}, 0)
        .answer("document", "get", {.out = R"({"id": "d", "title": "T", "content": "body", "url": 3})"}, 0);
    EXPECT_EQ(backend.get_team("x"), Team{});  // null
    EXPECT_EQ(backend.create_label({.name = "bug", .color = "#f00"}), Label{});
    EXPECT_EQ(backend.get_document("d", true), (Document{"d", "T", std::nullopt, std::nullopt, "body"}));
}

// Each element of the cycle list is read on its own. The inline comments explain which of the
// strict or forgiving readings applies to each one.
TEST_F(LcResources, CyclesStrictFirstThenForgiving) {
    // c5 is a positional array one entry shorter than c4, and "c6" is a bare string. Both come
    // back as empty cycles rather than being removed, so the result keeps all six positions.
    const json answer = json::array({
        // Strict: "startsAt" is an unknown key there, so no start date.
        {{"id", "c1"}, {"name", "One"}, {"team_key", "A"}, {"startsAt", "2026-01-01"}},
        // No "team_key": forgiving, and the null "endsAt" hides "ends_at".
        {{"id", "c2"},
         {"name", "Two"},
         {"team", {{"key", "B"}}},
         {"startsAt", "s"},
         {"endsAt", nullptr},
         {"ends_at", "e"}},
        // A number where a date belongs: forgiving, which reads no team_key.
        {{"id", "c3"}, {"name", "Three"}, {"team_key", "C"}, {"starts_at", 5}},
        json::array({"c4", "Four", "D", "s", "e"}),
        json::array({"c5", "Five", "E", "s"}),
        "c6",
    });
    fake.answer("cycle", "list", {.out = answer.dump()}, 0);
    // The `team` filter only goes into the words sent to `lc`. Cycles of teams B and D in the
    // answer are still returned.
    EXPECT_EQ(backend.list_cycles({.team = "A"}), (std::vector<Cycle>{
                                                      {"c1", "One", "A", std::nullopt, std::nullopt},
                                                      {"c2", "Two", "B", "s", std::nullopt},
                                                      {"c3", "Three", "", std::nullopt, std::nullopt},
                                                      {"c4", "Four", "D", "s", "e"},
                                                      {},
                                                      {},
                                                  }));
}

// A non-zero exit wins over stdout, even though "[{}]" would parse. The error carries stderr
// without its trailing newline, plus the exit code 4.
TEST_F(LcResources, FailuresComeBackUnchangedAndWhole) {
    fake.answer("document", "list", {.out = "[{}]", .err = "no access\n", .exit_code = 4}, 0);
    EXPECT_EQ(backend.list_documents({}),
              std::unexpected(records::BackendError(records::LcFailed{"no access", 4})));
    EXPECT_EQ(fake.args().size(), 1u);  // never retried
}

}  // namespace
}  // namespace vl::backend::lc
