/*
 * Reads the two JSON inputs of the alias graph and holds their built-in texts. The thesaurus is
 * read strictly through declared shapes: kThesaurusShape is the root, and its data field reads
 * each term with kTermShape, so an error names the first fault. Trigger descriptions are read
 * leniently, with any fault giving the empty table. Their member names are decimal term ids
 * checked by term_id, and each id in the built-in trigger text is an id used in the built-in
 * thesaurus.
 */
#include "forgiving/thesaurus.h"

#include <array>
#include <new>

#include "strictjson/release.h"
#include "strictjson/shape.h"
#include "strictjson/text_reader.h"

namespace vl::forgiving {
namespace {

using strictjson::member_field;
using strictjson::Presence;

// Every field after the two that matter may be left out, in the array form
// too, so a term can be as short as [id, nterm].
extern const strictjson::Shape kTermShape;
// Only id and nterm are required, so a term that gives just those two still reads. The other
// fields are carried along but not looked at here.
constexpr std::array kTermFields = {
    member_field<&NormalizedTerm::id>("id", Presence::Required),
    member_field<&NormalizedTerm::nterm>("nterm", Presence::Required),
    member_field<&NormalizedTerm::display_value>("display_value", Presence::Defaulted),
    member_field<&NormalizedTerm::url>("url", Presence::Defaulted),
    member_field<&NormalizedTerm::action>("action", Presence::Defaulted),
    member_field<&NormalizedTerm::priority>("priority", Presence::Defaulted),
    member_field<&NormalizedTerm::trigger>("trigger", Presence::Defaulted),
    member_field<&NormalizedTerm::pinned>("pinned", Presence::Defaulted),
};
// The element shape for every value of a thesaurus's data map; its name, NormalizedTerm, is what a
// read error reports for a faulty term.
constexpr strictjson::Shape kTermShape{"NormalizedTerm", kTermFields};

// data is read as an object of phrase to term, each member through kTermShape; name and data must
// appear, and source_hash may be left out.
constexpr std::array kThesaurusFields = {
    member_field<&Thesaurus::name>("name", Presence::Required),
    member_field<&Thesaurus::data>("data", Presence::Required, &kTermShape),
    member_field<&Thesaurus::source_hash>("source_hash", Presence::Defaulted),
};
// The root shape; read_thesaurus hands it to read_text_as through root_of.
constexpr strictjson::Shape kThesaurusShape{"Thesaurus", kThesaurusFields};

// A member name of the trigger text: a decimal integer as JSON writes one
// (no sign, no leading zero, no fraction or exponent) that fits in 64 bits.
std::optional<std::uint64_t> term_id(std::string_view key) {
    // Empty keys and leading zeros are rejected so each id has one spelling: "0" and "7" pass,
    // while "" and "07" fail.
    if (key.empty() || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : key) {
        // Signs, spaces, dots and exponents all fail here, along with any byte outside the ten
        // ASCII digits.
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // value * 10 + digit fits exactly when value <= (UINT64_MAX - digit) / 10, because integer
        // division floors. "18446744073709551615" passes, while "18446744073709551616" fails at
        // its last digit, since 1844674407370955161 exceeds 1844674407370955160.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

// read_text_as does all the parsing and shape checking, and nothing is added here: an nterm that
// names no canonical path still reads.
std::expected<Thesaurus, strictjson::ReadError> read_thesaurus(std::string_view text) {
    return strictjson::read_text_as<Thesaurus>(text, strictjson::root_of<Thesaurus>(&kThesaurusShape));
}

// A trigger table that memory cannot hold is no table, as a malformed one is.
AliasTriggers read_alias_triggers(std::string_view text) try {
    auto value = strictjson::parse_json(text);
    // Text that does not parse as JSON, the empty text included, gives the empty table.
    if (!value) return {};
    // Declared before the checks so the parsed value is released on every return below, early ones
    // included.
    const strictjson::ReleaseOnExit release_value(*value);
    // A top-level array, string, number or null is rejected as a whole.
    if (!value->is_object()) return {};
    AliasTriggers triggers;
    for (const auto& [key, description] : value->items()) {
        const auto id = term_id(key);
        // One bad member name or one non-string description throws away the whole table, not just
        // that entry: {"1": "a", "x": "b"} gives the empty table.
        if (!id || !description.is_string()) return {};
        triggers.insert_or_assign(*id, description.get<std::string>());
    }
    return triggers;
} catch (const std::bad_alloc&) {
    return {};
}

// The built-in thesaurus: 31 terms, each under its own canonical path and a
// few everyday phrasings of it.
const std::string_view DEFAULT_ALIAS_THESAURUS = R"json({"name": "vorrel-linear-aliases", "data": {
  "issue list": {"id": 1, "nterm": "issue list"},
  "list issues": {"id": 1, "nterm": "issue list"},
  "show issues": {"id": 1, "nterm": "issue list"},
  "list all issues": {"id": 1, "nterm": "issue list"},
  "issue get": {"id": 2, "nterm": "issue get"},
  "get issue": {"id": 2, "nterm": "issue get"},
  "open issue": {"id": 2, "nterm": "issue get"},
  "show issue": {"id": 2, "nterm": "issue get"},
  "issue create": {"id": 3, "nterm": "issue create"},
  "create issue": {"id": 3, "nterm": "issue create"},
  "new issue": {"id": 3, "nterm": "issue create"},
  "open bug": {"id": 3, "nterm": "issue create"},
  "issue update": {"id": 4, "nterm": "issue update"},
  "update issue": {"id": 4, "nterm": "issue update"},
  "edit issue": {"id": 4, "nterm": "issue update"},
  "change issue": {"id": 4, "nterm": "issue update"},
  "issue delete": {"id": 5, "nterm": "issue delete"},
  "delete issue": {"id": 5, "nterm": "issue delete"},
  "remove issue": {"id": 5, "nterm": "issue delete"},
  "archive issue": {"id": 5, "nterm": "issue delete"},
  "issue mine": {"id": 6, "nterm": "issue mine"},
  "my issues": {"id": 6, "nterm": "issue mine"},
  "assigned to me": {"id": 6, "nterm": "issue mine"},
  "show my issues": {"id": 6, "nterm": "issue mine"},
  "issue batch": {"id": 7, "nterm": "issue batch"},
  "bulk update issues": {"id": 7, "nterm": "issue batch"},
  "batch edit": {"id": 7, "nterm": "issue batch"},
  "comment add": {"id": 8, "nterm": "comment add"},
  "add comment": {"id": 8, "nterm": "comment add"},
  "post comment": {"id": 8, "nterm": "comment add"},
  "comment list": {"id": 9, "nterm": "comment list"},
  "list comments": {"id": 9, "nterm": "comment list"},
  "show comments": {"id": 9, "nterm": "comment list"},
  "project list": {"id": 10, "nterm": "project list"},
  "list projects": {"id": 10, "nterm": "project list"},
  "show projects": {"id": 10, "nterm": "project list"},
  "team list": {"id": 11, "nterm": "team list"},
  "list teams": {"id": 11, "nterm": "team list"},
  "show teams": {"id": 11, "nterm": "team list"},
  "user list": {"id": 12, "nterm": "user list"},
  "list users": {"id": 12, "nterm": "user list"},
  "show users": {"id": 12, "nterm": "user list"},
  "label list": {"id": 13, "nterm": "label list"},
  "list labels": {"id": 13, "nterm": "label list"},
  "show labels": {"id": 13, "nterm": "label list"},
  "cycle list": {"id": 14, "nterm": "cycle list"},
  "list cycles": {"id": 14, "nterm": "cycle list"},
  "show cycles": {"id": 14, "nterm": "cycle list"},
  "document get": {"id": 15, "nterm": "document get"},
  "get document": {"id": 15, "nterm": "document get"},
  "show document": {"id": 15, "nterm": "document get"},
  "attachment add": {"id": 16, "nterm": "attachment add"},
  "add attachment": {"id": 16, "nterm": "attachment add"},
  "attach file": {"id": 16, "nterm": "attachment add"},
  "status get": {"id": 17, "nterm": "status get"},
  "get status": {"id": 17, "nterm": "status get"},
  "show status": {"id": 17, "nterm": "status get"},
  "doctor run": {"id": 18, "nterm": "doctor run"},
  "health check": {"id": 18, "nterm": "doctor run"},
  "check health": {"id": 18, "nterm": "doctor run"},
  "doctor eval": {"id": 19, "nterm": "doctor eval"},
  "evaluate health": {"id": 19, "nterm": "doctor eval"},
  "health evaluation": {"id": 19, "nterm": "doctor eval"},
  "replay run": {"id": 20, "nterm": "replay run"},
  "run replay": {"id": 20, "nterm": "replay run"},
  "replay command": {"id": 20, "nterm": "replay run"},
  "alias list": {"id": 21, "nterm": "alias list"},
  "list aliases": {"id": 21, "nterm": "alias list"},
  "show aliases": {"id": 21, "nterm": "alias list"},
  "alias add": {"id": 22, "nterm": "alias add"},
  "add alias": {"id": 22, "nterm": "alias add"},
  "create alias": {"id": 22, "nterm": "alias add"},
  "alias remove": {"id": 23, "nterm": "alias remove"},
  "remove alias": {"id": 23, "nterm": "alias remove"},
  "delete alias": {"id": 23, "nterm": "alias remove"},
  "completions bash": {"id": 24, "nterm": "completions bash"},
  "bash completions": {"id": 24, "nterm": "completions bash"},
  "generate bash": {"id": 24, "nterm": "completions bash"},
  "completions zsh": {"id": 25, "nterm": "completions zsh"},
  "zsh completions": {"id": 25, "nterm": "completions zsh"},
  "generate zsh": {"id": 25, "nterm": "completions zsh"},
  "completions fish": {"id": 26, "nterm": "completions fish"},
  "fish completions": {"id": 26, "nterm": "completions fish"},
  "generate fish": {"id": 26, "nterm": "completions fish"},
  "explain cmd": {"id": 27, "nterm": "explain cmd"},
  "explain command": {"id": 27, "nterm": "explain cmd"},
  "what does this do": {"id": 27, "nterm": "explain cmd"},
  "context dump": {"id": 28, "nterm": "context dump"},
  "dump context": {"id": 28, "nterm": "context dump"},
  "show context": {"id": 28, "nterm": "context dump"},
  "learn list": {"id": 29, "nterm": "learn list"},
  "list learnings": {"id": 29, "nterm": "learn list"},
  "show learnings": {"id": 29, "nterm": "learn list"},
  "learn capture": {"id": 30, "nterm": "learn capture"},
  "capture learning": {"id": 30, "nterm": "learn capture"},
  "record learning": {"id": 30, "nterm": "learn capture"},
  "learn query": {"id": 31, "nterm": "learn query"},
  "query learnings": {"id": 31, "nterm": "learn query"},
  "search learnings": {"id": 31, "nterm": "learn query"}
}})json";

// One description per term id of the built-in thesaurus, 1 to 31, each id once. Every member name
// is a form term_id accepts, so this text reads in full. A changed key, such as "07", would make
// the whole table empty rather than drop one entry.
const std::string_view DEFAULT_ALIAS_TRIGGERS = R"json({
  "1": "list Linear issues by team assignee filter",
  "2": "fetch single Linear issue identifier details",
  "3": "create new Linear issue bug ticket",
  "4": "update existing Linear issue state assignee priority",
  "5": "delete archive remove Linear issue",
  "6": "list issues assigned current user mine",
  "7": "bulk update multiple issues batch edit",
  "8": "add comment to Linear issue",
  "9": "list comments on Linear issue",
  "10": "list Linear projects",
  "11": "list Linear teams",
  "12": "list Linear users",
  "13": "list Linear issue labels",
  "14": "list cycles for team sprint",
  "15": "fetch Linear document",
  "16": "attach file url to issue",
  "17": "fetch workflow state details",
  "18": "run health checks doctor",
  "19": "evaluate health report",
  "20": "replay captured command",
  "21": "list command aliases",
  "22": "add new command alias",
  "23": "remove delete command alias",
  "24": "generate bash shell completions",
  "25": "generate zsh shell completions",
  "26": "generate fish shell completions",
  "27": "explain what command does",
  "28": "dump jsonld context",
  "29": "list captured learnings",
  "30": "capture record learning",
  "31": "query search learnings"
})json";

}  // namespace vl::forgiving
