/*
 * Turns the two error types into text: each kind picks a fixed prefix by its enum value, and the
 * held detail follows it, or, for a RoleGraphError of the automata kind, the wrapped error's own
 * display().
 */
#include "rolegraph/errors.h"

#include <array>
#include <string_view>

namespace rolegraph {
namespace {

// Indexed by Kind; each text is followed by the held error's own text.
constexpr std::array<std::string_view, 6> kAutomataPrefix = {
    "Invalid thesaurus: ", "Deserialization error: ",    "Dict error: ",
    "IO error: ",          "Aho-Corasick build error: ", "FST error: ",
};

// Indexed by RoleGraphError::Kind. The node and edge kinds hold an empty string, so their text is
// the prefix alone.
constexpr std::array<std::string_view, 5> kRoleGraphPrefix = {
    "The given node ID was not found",
    "The given Edge ID was not found",
    "Cannot convert IndexedDocument to JSON: ",
    "Error while driving vorrel automata: ",
    "Indexing error: ",
};

}  // namespace

std::string AutomataError::display() const {
    return std::string(kAutomataPrefix[static_cast<std::size_t>(kind_)]) + detail_;
}

std::string RoleGraphError::display() const {
    std::string out(kRoleGraphPrefix[static_cast<std::size_t>(kind_)]);
    if (const auto* text = std::get_if<std::string>(&held_)) {
        out += *text;
    } else {
        out += std::get<AutomataError>(held_).display();
    }
    return out;
}

}  // namespace rolegraph
