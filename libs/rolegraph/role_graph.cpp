/*
 * Builds a RoleGraph by splitting the phrase-term pairs into a pattern list and a parallel id
 * list, so matcher pattern i belongs to term id i. Lookups map each match back through that list.
 */
#include "rolegraph/role_graph.h"

namespace rolegraph {

std::expected<RoleGraph, RoleGraphError> RoleGraph::create(RoleName role,
                                                           std::span<const PhraseTerm> phrases) {
    std::vector<std::string_view> patterns;
    std::vector<std::uint64_t> ids;
    patterns.reserve(phrases.size());
    ids.reserve(phrases.size());
    for (const PhraseTerm& p : phrases) {
        patterns.push_back(p.phrase);
        ids.push_back(p.term_id);
    }
    // The matcher copies the phrase bytes into its trie, so these views only need to live through
    // the build.
    auto matcher = PhraseMatcher::build(patterns);
    // A matcher that cannot be built becomes an Indexing error carrying the matcher's description.
    if (!matcher) return std::unexpected(RoleGraphError::indexing(std::move(matcher.error())));
    return RoleGraph(std::move(role), std::move(ids), std::move(*matcher));
}

std::vector<std::uint64_t> RoleGraph::find_matching_node_ids(std::string_view text) const {
    std::vector<std::uint64_t> ids;
    matcher_.for_each_match(text, [&](const PhraseMatch& m) { ids.push_back(pattern_term_ids_[m.pattern]); });
    return ids;
}

}  // namespace rolegraph
