// The failures of the role-graph library and of its automata layer.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "rolegraph/phrase_matcher.h"

namespace rolegraph {

// Pairs a failure kind with a detail text. display() puts the kind's fixed prefix before that
// text.
class AutomataError {
  public:
    // The order of the enumerators is the index into the prefix table that display() reads. A new
    // kind needs its text at the same position there.
    enum class Kind : std::uint8_t { InvalidThesaurus, Deserialization, Dict, Io, AhoCorasickBuild, Fst };

    // `detail` is the held text or the held error's own text.
    AutomataError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    std::string display() const;

    bool operator==(const AutomataError&) const = default;

  private:
    Kind kind_;
    std::string detail_;
};

// Can be built only through the static factories. They fix what held_ carries for each kind: an
// AutomataError for the automata kind and a string for every other kind. The string is empty for
// the two not-found kinds.
class RoleGraphError {
  public:
    enum class Kind : std::uint8_t { NodeIdNotFound, EdgeIdNotFound, DocumentToJson, Automata, Indexing };

    static RoleGraphError node_id_not_found() { return RoleGraphError(Kind::NodeIdNotFound, {}); }
    static RoleGraphError edge_id_not_found() { return RoleGraphError(Kind::EdgeIdNotFound, {}); }
    static RoleGraphError document_to_json(std::string json_error) {
        return RoleGraphError(Kind::DocumentToJson, std::move(json_error));
    }
    static RoleGraphError automata(AutomataError error) {
        return RoleGraphError(Kind::Automata, std::move(error));
    }
    static RoleGraphError indexing(MatcherBuildError error) {
        // Only the builder's description is kept, as plain text.
        return RoleGraphError(Kind::Indexing, std::move(error.description));
    }

    Kind kind() const { return kind_; }
    // The held automata error; only for Kind::Automata.
    const AutomataError* automata_error() const { return std::get_if<AutomataError>(&held_); }
    std::string display() const;

    // The defaulted comparison checks both the kind and the held value. Two Indexing errors with
    // different descriptions are therefore unequal.
    bool operator==(const RoleGraphError&) const = default;

  private:
    using Held = std::variant<std::string, AutomataError>;
    RoleGraphError(Kind kind, Held held) : kind_(kind), held_(std::move(held)) {}

    Kind kind_;
    Held held_;
};

}  // namespace rolegraph
