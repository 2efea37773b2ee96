/*
 * Builds and queries the alias graph. build gives each thesaurus phrase with its term id to a role
 * graph, keeps one canonical path per id, and fits a TF-IDF scorer on the trigger descriptions.
 * resolve asks the role graph for phrase matches first and falls back to the scorer's ranking only
 * when no phrase matched; that ranking is judged by dominant_description. load_alias_graph picks
 * the thesaurus and trigger texts from the environment variable or the built-in texts, and turns
 * an allocation failure into an error value.
 */
#include "forgiving/alias_graph.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

#include "fileio/files.h"

namespace vl::forgiving {
namespace {

// Setting this also moves the trigger lookup to a file beside the named thesaurus.
constexpr const char* kThesaurusVariable = "VORREL_LINEAR_ALIAS_KG";
constexpr std::string_view kTriggersFileName = "alias_triggers.json";
// Used for both members of the role pair passed to RoleGraph::create.
constexpr std::string_view kRoleName = "linear-user";

}  // namespace

AliasGraphError AliasGraphError::out_of_memory() {
    // Positions 0, 0 mean the error is not tied to any place in the text.
    return AliasGraphError(strictjson::ReadError{fileio::error_text(ENOMEM), 0, 0});
}

std::string AliasGraphError::display() const {
    if (const auto* read = std::get_if<strictjson::ReadError>(&error_)) {
        return "failed to parse alias thesaurus: " + read->display();
    }
    return "failed to build role graph: " + std::get<rolegraph::RoleGraphError>(error_).display();
}

std::expected<AliasGraph, AliasGraphError> AliasGraph::build(const Thesaurus& thesaurus,
                                                             const AliasTriggers& triggers) {
    std::vector<rolegraph::PhraseTerm> phrases;
    phrases.reserve(thesaurus.data.size());
    std::unordered_map<std::uint64_t, std::string> canonical_by_id;
    canonical_by_id.reserve(thesaurus.data.size());
    for (const auto& [phrase, term] : thesaurus.data) {
        phrases.push_back({phrase, term.id});
        // Phrases of one id that disagree on the path: the first one met wins.
        canonical_by_id.try_emplace(term.id, term.nterm);
    }
    auto role_graph = rolegraph::RoleGraph::create({std::string(kRoleName), std::string(kRoleName)}, phrases);
    if (!role_graph) return std::unexpected(AliasGraphError(std::move(role_graph.error())));
    // The scorer is built with the fixed kMinScore; resolve's own min_score is applied separately,
    // in dominant_description.
    rolegraph::TfidfScorer scorer(kMinScore);
    scorer.fit(triggers);
    return AliasGraph(std::move(*role_graph), std::move(scorer), std::move(canonical_by_id));
}

std::optional<std::string> AliasGraph::canonical(std::uint64_t id) const {
    auto it = canonical_by_id_.find(id);
    if (it == canonical_by_id_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> AliasGraph::resolve(std::string_view text, double min_score,
                                               double dominance_ratio) const {
    const std::vector<std::uint64_t> ids = role_graph_.find_matching_node_ids(text);
    if (!ids.empty()) {
        // Every id must equal the first: ids {7, 7} resolve to the path of 7, while {7, 9} give
        // nothing.
        for (std::uint64_t id : ids) {
            // Phrases of two different terms: the words say two things, so
            // neither is taken and the descriptions are not asked either.
            if (id != ids.front()) return std::nullopt;
        }
        return canonical(ids.front());
    }

    // This is reached only when no phrase matched at all.
    const auto id = dominant_description(scorer_.score(text), min_score, dominance_ratio);
    return id ? canonical(*id) : std::nullopt;
}

std::optional<std::uint64_t> dominant_description(const rolegraph::TfidfScorer::Ranking& ranking,
                                                  double min_score, double dominance_ratio) {
    // The ranking is best first, so the first entry below min_score ends the count of entries that
    // qualify.
    std::size_t kept = 0;
    while (kept < ranking.size() && ranking[kept].second >= min_score) ++kept;
    if (kept == 0) return std::nullopt;
    // A lone qualifier wins with no ratio test; for example, scores 0.5 and 0.2 with min_score 0.3
    // give the first id.
    if (kept == 1) return ranking[0].first;
    const double best = ranking[0].second;
    const double runner_up = ranking[1].second;
    // With two or more qualifying, the best needs dominance_ratio times the runner-up. With ratio
    // 2, scores 0.9 and 0.4 give 2.25 and the best wins, while 0.6 and 0.4 give 1.5 and nothing.
    // The check for a positive runner-up keeps the division defined.
    if (runner_up > 0.0 && best / runner_up >= dominance_ratio) return ranking[0].first;
    return std::nullopt;
}

std::string triggers_path_beside(std::string_view path) {
    // Trailing separators and "." components do not name a file.
    std::size_t end = path.size();
    // The bound end > 1 keeps a lone root "/" from being trimmed away.
    for (;;) {
        while (end > 1 && path[end - 1] == '/') --end;
        if (end >= 2 && path[end - 1] == '.' && path[end - 2] == '/') {
            --end;
            continue;
        }
        break;
    }
    const std::size_t slash = path.substr(0, end).rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view last = path.substr(start, end - start);
    // There is no file name to replace, so the trigger name is appended: "a/.." becomes
    // "a/../alias_triggers.json".
    if (last.empty() || last == "." || last == "..") {
        std::string out(path);
        if (!out.empty() && out.back() != '/') out += '/';
        return out + std::string(kTriggersFileName);
    }
    std::size_t parent_end = start;
    while (parent_end > 1 && path[parent_end - 1] == '/') --parent_end;
    std::string out(path.substr(0, parent_end));
    if (!out.empty() && out.back() != '/') out += '/';
    return out + std::string(kTriggersFileName);
}

// A thesaurus larger than memory, or one that grows so once read, fails as
// a file that could not be read.
std::expected<AliasGraph, AliasGraphError> load_alias_graph() try {
    const char* variable = std::getenv(kThesaurusVariable);
    std::string file_text;
    // The built-in thesaurus is used only when the variable is unset; a set variable is always
    // treated as a path.
    std::string_view thesaurus_text = DEFAULT_ALIAS_THESAURUS;
    if (variable != nullptr) {
        auto read = fileio::read_file(variable);
        if (!read)
            return std::unexpected(
                AliasGraphError(strictjson::ReadError{fileio::error_text(read.error()), 0, 0}));
        file_text = std::move(*read);
        // thesaurus_text views file_text, so file_text must stay alive until read_thesaurus below
        // has run.
        thesaurus_text = file_text;
    }
    auto thesaurus = read_thesaurus(thesaurus_text);
    if (!thesaurus) return std::unexpected(AliasGraphError(std::move(thesaurus.error())));

    AliasTriggers triggers;
    if (variable != nullptr) {
        // Without its trigger file a thesaurus still resolves phrases.
        if (auto text = fileio::read_file(triggers_path_beside(variable)))
            triggers = read_alias_triggers(*text);
    } else {
        triggers = read_alias_triggers(DEFAULT_ALIAS_TRIGGERS);
    }
    return AliasGraph::build(*thesaurus, triggers);
} catch (const std::bad_alloc&) {
    return std::unexpected(AliasGraphError::out_of_memory());
}

}  // namespace vl::forgiving
