// The two inputs of the alias knowledge graph: the thesaurus (phrases, each
// naming a term whose `nterm` is a canonical command path) and the trigger
// descriptions (one short text per term id), with their readers and the
// built-in texts.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "strictjson/read_error.h"

namespace vl::forgiving {

struct NormalizedTerm {
    std::uint64_t id = 0;
    std::string nterm;
    // Carried along for other tools that share the format; the graph reads
    // only id and nterm.
    std::optional<std::string> display_value;
    std::optional<std::string> url;
    std::optional<std::string> action;
    std::optional<std::uint8_t> priority;
    std::optional<std::string> trigger;
    bool pinned = false;

    bool operator==(const NormalizedTerm&) const = default;
};

// Phrase to term. A phrase given twice keeps the later term.
using ThesaurusData = std::map<std::string, NormalizedTerm>;

struct Thesaurus {
    std::string name;
    ThesaurusData data;
    std::optional<std::string> source_hash;

    bool operator==(const Thesaurus&) const = default;
};

// Term id to its description. A repeated id keeps the later description.
using AliasTriggers = std::map<std::uint64_t, std::string>;

// Reads a thesaurus strictly; the error names the first fault and where it is.
std::expected<Thesaurus, strictjson::ReadError> read_thesaurus(std::string_view text);

// Reads trigger descriptions. Any fault at all, the empty text included,
// gives the empty table: descriptions are a fallback, never a reason to stop.
AliasTriggers read_alias_triggers(std::string_view text);

// The built-in texts, used when no thesaurus file is named.
extern const std::string_view DEFAULT_ALIAS_THESAURUS;
extern const std::string_view DEFAULT_ALIAS_TRIGGERS;

}  // namespace vl::forgiving
