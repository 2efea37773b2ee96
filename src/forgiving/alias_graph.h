// The alias knowledge graph: recognises a command described in words, by a
// thesaurus phrase found in the text or, failing that, by the one trigger
// description that clearly fits it best.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "forgiving/thesaurus.h"
#include "rolegraph/errors.h"
#include "rolegraph/role_graph.h"
#include "rolegraph/tfidf_scorer.h"
#include "strictjson/read_error.h"

namespace vl::forgiving {

// Why the graph could not be built. A thesaurus file that cannot be read is
// carried as a read error without a position.
class AliasGraphError {
  public:
    using Variant = std::variant<strictjson::ReadError, rolegraph::RoleGraphError>;

    explicit AliasGraphError(Variant error) : error_(std::move(error)) {}
    // The error of a thesaurus that memory could not hold.
    static AliasGraphError out_of_memory();

    bool is_thesaurus() const { return error_.index() == 0; }
    const Variant& error() const { return error_; }
    // "failed to parse alias thesaurus: {}" or "failed to build role graph: {}".
    std::string display() const;

  private:
    Variant error_;
};

class AliasGraph {
  public:
    // The least score and dominance ratio the forgiving parse resolves with.
    static constexpr double kMinScore = 0.3;

    static std::expected<AliasGraph, AliasGraphError> build(const Thesaurus& thesaurus,
                                                            const AliasTriggers& triggers);

    // The canonical path the text names, or nothing when no phrase or no
    // single clear description fits. Exactly one distinct phrase term wins
    // outright; several give nothing. Without phrases the best description
    // must score at least `min_score` and, if another does too, at least
    // `dominance_ratio` times the runner-up.
    std::optional<std::string> resolve(std::string_view text, double min_score, double dominance_ratio) const;

  private:
    AliasGraph(rolegraph::RoleGraph role_graph, rolegraph::TfidfScorer scorer,
               std::unordered_map<std::uint64_t, std::string> canonical_by_id)
        : role_graph_(std::move(role_graph)),
          scorer_(std::move(scorer)),
          canonical_by_id_(std::move(canonical_by_id)) {}

    std::optional<std::string> canonical(std::uint64_t id) const;

    rolegraph::RoleGraph role_graph_;
    rolegraph::TfidfScorer scorer_;
    std::unordered_map<std::uint64_t, std::string> canonical_by_id_;
};

// The id of the description that clearly wins a ranking (best first): the
// only one scoring at least `min_score`, or the best when it scores at least
// `dominance_ratio` times the runner-up. Only the first two count.
std::optional<std::uint64_t> dominant_description(const rolegraph::TfidfScorer::Ranking& ranking,
                                                  double min_score, double dominance_ratio);

// Builds the graph from the thesaurus file named by VORREL_LINEAR_ALIAS_KG
// and the alias_triggers.json beside it, or from the built-in texts when the
// variable is not set. A missing or faulty trigger file only costs the
// descriptions; a missing or faulty thesaurus is an error.
std::expected<AliasGraph, AliasGraphError> load_alias_graph();

// Where the trigger file lies for a thesaurus at `thesaurus_path`: its last
// component replaced by alias_triggers.json, or that name appended when the
// path ends in no file name ("/", "..").
std::string triggers_path_beside(std::string_view thesaurus_path);

}  // namespace vl::forgiving
