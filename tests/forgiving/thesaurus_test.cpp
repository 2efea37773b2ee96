/*
 * Tests the readers of the alias thesaurus and of the alias trigger descriptions, both from JSON
 * text. The thesaurus maps each phrase to a term with an id and a canonical nterm, reads from an
 * object or an array form, and on failure reports a message with its line and column. The trigger
 * reader maps decimal ids to descriptions and gives back an empty map on any fault. Both built-in
 * texts are checked for shape and sample content.
 */
#include "forgiving/thesaurus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vl::forgiving {
namespace {

// Builds the term a reader produces when only id and nterm are given, with every other member left
// at its default.
NormalizedTerm term_of(std::uint64_t id, std::string nterm) {
    NormalizedTerm term;
    term.id = id;
    term.nterm = std::move(nterm);
    return term;
}

// The built-in text holds 99 phrases over 31 ids. Since the smallest id is 1, the largest is 31
// and there are 31 distinct ids, they are exactly 1 through 31. Each of the 31 nterms also appears
// as a phrase of its own term.
TEST(BuiltInThesaurus, ReadsWithEveryPhraseUnderItsTerm) {
    auto thesaurus = read_thesaurus(DEFAULT_ALIAS_THESAURUS);
    ASSERT_TRUE(thesaurus.has_value()) << thesaurus.error().display();
    EXPECT_EQ(thesaurus->name, "vorrel-linear-aliases");
    EXPECT_FALSE(thesaurus->source_hash.has_value());
    EXPECT_EQ(thesaurus->data.size(), 99u);

    std::set<std::uint64_t> ids;
    std::set<std::string> own_phrase_of;  // nterms that are also a phrase of their term
    for (const auto& [phrase, term] : thesaurus->data) {
        ids.insert(term.id);
        // Only ASCII capitals are checked, so phrases must already be in lower case to match input
        // that has been lowered.
        for (char c : phrase) EXPECT_FALSE(c >= 'A' && c <= 'Z') << phrase;
        // Only id and nterm are given; everything else takes its default.
        EXPECT_EQ(term, term_of(term.id, term.nterm));
        if (phrase == term.nterm) own_phrase_of.insert(term.nterm);
    }
    EXPECT_EQ(ids.size(), 31u);
    EXPECT_EQ(*ids.begin(), 1u);
    EXPECT_EQ(*ids.rbegin(), 31u);
    EXPECT_EQ(own_phrase_of.size(), 31u);

    const std::vector<std::tuple<std::string, std::uint64_t, std::string>> samples = {
        {"list all issues", 1, "issue list"}, {"open bug", 3, "issue create"},
        {"assigned to me", 6, "issue mine"},  {"what does this do", 27, "explain cmd"},
        {"health check", 18, "doctor run"},   {"search learnings", 31, "learn query"},
    };
    for (const auto& [phrase, id, nterm] : samples) {
        ASSERT_TRUE(thesaurus->data.contains(phrase)) << phrase;
        EXPECT_EQ(thesaurus->data.at(phrase).id, id) << phrase;
        EXPECT_EQ(thesaurus->data.at(phrase).nterm, nterm) << phrase;
    }
}

// Thirty-one entries with lowest key 1 and highest key 31 means every thesaurus id from 1 to 31
// has exactly one description.
TEST(BuiltInTriggers, HoldOneDescriptionPerTerm) {
    const AliasTriggers triggers = read_alias_triggers(DEFAULT_ALIAS_TRIGGERS);
    ASSERT_EQ(triggers.size(), 31u);
    EXPECT_EQ(triggers.begin()->first, 1u);
    EXPECT_EQ(triggers.rbegin()->first, 31u);
    EXPECT_EQ(triggers.at(1), "list Linear issues by team assignee filter");
    EXPECT_EQ(triggers.at(6), "list issues assigned current user mine");
    EXPECT_EQ(triggers.at(28), "dump jsonld context");
}

// A term may be a positional array, here just two of its members, or an object whose unknown
// members such as "extra" are skipped and whose nulls leave optional members empty. The id accepts
// the full u64 range and priority reaches 255. A phrase repeated inside data keeps its later term,
// unlike a repeated struct field, which is refused.
TEST(ReadThesaurus, AcceptsBothFormsExtraMembersAndNulls) {
    auto t = read_thesaurus(R"({"version": 3, "name": "n", "source_hash": null, "data": {
        "list it": [7, "issue list"],
        "full": {"id": 8, "nterm": "issue get", "display_value": "Get", "url": null, "action": "a",
                 "priority": null, "trigger": "t", "pinned": true, "extra": [{}]},
        "max": {"id": 18446744073709551615, "nterm": "x", "priority": 255},
        "twice": {"id": 1, "nterm": "first"},
        "twice": {"id": 2, "nterm": "second"}
    }})");
    ASSERT_TRUE(t.has_value()) << t.error().display();
    EXPECT_EQ(t->name, "n");
    EXPECT_FALSE(t->source_hash.has_value());
    EXPECT_EQ(t->data.at("list it"), term_of(7, "issue list"));
    EXPECT_EQ(t->data.at("full"),
              (NormalizedTerm{8, "issue get", "Get", std::nullopt, "a", std::nullopt, "t", true}));
    EXPECT_EQ(t->data.at("max").id, UINT64_MAX);
    EXPECT_EQ(t->data.at("max").priority, 255);
    EXPECT_EQ(t->data.at("twice"), term_of(2, "second"));

    // The array form is name, data, source_hash. Two elements also read, leaving the hash absent,
    // while one element is refused.
    auto array_form = read_thesaurus(R"(["n", {}, "h"])");
    ASSERT_TRUE(array_form.has_value()) << array_form.error().display();
    EXPECT_EQ(array_form->source_hash, "h");
    auto short_array = read_thesaurus(R"(["n", {"": [0, ""]}])");
    ASSERT_TRUE(short_array.has_value()) << short_array.error().display();
    EXPECT_EQ(short_array->data.at(""), term_of(0, ""));
}

TEST(ReadThesaurus, RefusesWithMessageAndPosition) {
    struct Case {
        std::string text;
        std::string display;
    };
    const std::vector<Case> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {R"({"name":"n"})", "missing field `data` at line 1 column 12"},
        {"{\n  \"name\": \"n\"\n}", "missing field `data` at line 3 column 1"},
        {R"({"data":{}})", "missing field `name` at line 1 column 11"},
        {R"({"name":"a","name":"b","data":{}})", "duplicate field `name` at line 1 column 18"},
        {R"(["n"])", "invalid length 1, expected struct Thesaurus with 3 elements at line 1 column 5"},
        {"[]", "invalid length 0, expected struct Thesaurus with 3 elements at line 1 column 2"},
        {R"(["n",{},null,1])", "trailing characters at line 1 column 14"},
        {R"(["n",{},null,])", "trailing comma at line 1 column 14"},
        {"5", "invalid type: integer `5`, expected struct Thesaurus at line 1 column 1"},
        {R"("x")", "invalid type: string \"x\", expected struct Thesaurus at line 1 column 3"},
        {"null", "invalid type: null, expected struct Thesaurus at line 1 column 4"},
        {R"({"name":5,"data":{}})", "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"name":"n","data":[]})", "invalid type: sequence, expected a map at line 1 column 19"},
        {R"({"name":"n","data":"x"})", "invalid type: string \"x\", expected a map at line 1 column 22"},
        {R"({"name":"n","data":{"p":5}})",
         "invalid type: integer `5`, expected struct NormalizedTerm at line 1 column 25"},
        {R"({"name":"n","data":{"p":[1]}})",
         "invalid length 1, expected struct NormalizedTerm with 8 elements at line 1 column 27"},
        {R"({"name":"n","data":{"p":[1,"x",null,null,null,null,null,false,0]}})",
         "trailing characters at line 1 column 63"},
        {R"({"name":"n","data":{"p":{"id":1,"nterm":"x","priority":300}}})",
         "invalid value: integer `300`, expected u8 at line 1 column 58"},
        {R"({"name":"n","data":{"p":{"id":-1,"nterm":"x"}}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 32"},
        {R"({"name":"n","data":{"p":{"id":"1","nterm":"x"}}})",
         "invalid type: string \"1\", expected u64 at line 1 column 33"},
        {R"({"name":"n","data":{"p":{"id":1.5,"nterm":"x"}}})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 33"},
        {R"({"name":"n","data":{"p":{"id":1,"nterm":"x","pinned":null}}})",
         "invalid type: null, expected a boolean at line 1 column 57"},
        {R"({"name":"n","data":{"p":{"id":1}}})", "missing field `nterm` at line 1 column 32"},
        {R"({"name":"n","data":{"p":{"id":1,"nterm":"x","id":2}}})",
         "duplicate field `id` at line 1 column 48"},
        {R"({"name":"n","data":{}} x)", "trailing characters at line 1 column 24"},
    };
    for (const Case& c : cases) {
        auto t = read_thesaurus(c.text);
        ASSERT_FALSE(t.has_value()) << c.text;
        EXPECT_EQ(t.error().display(), c.display) << c.text;
    }
}

// Keys must be plain decimal numbers up to the u64 maximum. A repeated key keeps its later
// description, so "1" ends as "b".
TEST(ReadAliasTriggers, ReadsDecimalIdsAndLaterDescriptionsWin) {
    EXPECT_EQ(read_alias_triggers(R"( {"1": "a", "0": "zero", "1": "b", "18446744073709551615": "max"} )"),
              (AliasTriggers{{0, "zero"}, {1, "b"}, {UINT64_MAX, "max"}}));
}

// Every text here gives an empty map: an empty object, leading zeros, signs, fractions, exponents,
// spaces, an empty key, a value past u64, a non-string value, a non-object top level, a trailing
// token or a trailing comma. A single bad entry discards the good ones read before it.
TEST(ReadAliasTriggers, AnyFaultLosesEveryDescription) {
    const std::vector<std::string> faulty = {
        "",
        "   ",
        "{}",
        R"({"1": "a", "01": "b"})",
        R"({"1": "a", "x": "b"})",
        R"({"1": "a", "2": 5})",
        R"({"1": "a", "2": null})",
        R"({"-1": "a"})",
        R"({"+1": "a"})",
        R"({"1.0": "a"})",
        R"({"1e2": "a"})",
        R"({" 1": "a"})",
        R"({"": "a"})",
        R"({"18446744073709551616": "a"})",
        R"(["a"])",
        R"({"1": "a"} x)",
        R"({"1": "a",})",
        R"("1")",
    };
    for (const std::string& text : faulty) EXPECT_EQ(read_alias_triggers(text), AliasTriggers{}) << text;
}

}  // namespace
}  // namespace vl::forgiving
