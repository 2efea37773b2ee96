// Finds the terms of a thesaurus whose phrases occur in a text.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rolegraph/errors.h"
#include "rolegraph/phrase_matcher.h"

namespace rolegraph {

struct RoleName {
    std::string name;       // as the caller wrote it
    std::string lowercase;  // the same name in Unicode lower case, filled by the caller
};

// One thesaurus phrase and the id of the term it stands for.
struct PhraseTerm {
    std::string_view phrase;
    std::uint64_t term_id = 0;
};

class RoleGraph {
  public:
    // One matcher pattern per entry, in the given order: a phrase is taken
    // exactly as given, and an empty phrase is a pattern too.
    static std::expected<RoleGraph, RoleGraphError> create(RoleName role,
                                                           std::span<const PhraseTerm> phrases);

    // The term id of every phrase found in the text, one per match, in text
    // order; repeats stay.
    std::vector<std::uint64_t> find_matching_node_ids(std::string_view text) const;

    const RoleName& role() const { return role_; }
    const std::vector<std::uint64_t>& pattern_term_ids() const { return pattern_term_ids_; }

  private:
    RoleGraph(RoleName role, std::vector<std::uint64_t> ids, PhraseMatcher matcher)
        : role_(std::move(role)), pattern_term_ids_(std::move(ids)), matcher_(std::move(matcher)) {}

    RoleName role_;
    std::vector<std::uint64_t> pattern_term_ids_;  // entry i belongs to matcher pattern i
    PhraseMatcher matcher_;
};

}  // namespace rolegraph
