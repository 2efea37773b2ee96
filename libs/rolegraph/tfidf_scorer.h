// Ranks short documents against a query by TF-IDF weights and cosine
// similarity. One tokenizer serves documents and queries alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace rolegraph {

// The built-in stop-word test: 26 lower-case English words, byte for byte.
bool is_stop_word(std::string_view word);

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class TfidfScorer {
  public:
    using StopWords = std::unordered_set<std::string, TextHash, std::equal_to<>>;
    using Documents = std::map<std::uint64_t, std::string>;
    using Ranking = std::vector<std::pair<std::uint64_t, double>>;

    explicit TfidfScorer(double min_score) : min_score_(min_score) {}
    // With a set of its own the built-in stop words are not used at all.
    TfidfScorer(double min_score, StopWords stop_words)
        : min_score_(min_score), stop_words_(std::move(stop_words)) {}

    // Forgets everything learned before and learns these documents.
    void fit(const Documents& documents);

    // (document id, score) pairs of at least min_score, best first.
    Ranking score(std::string_view query) const;

    std::vector<std::string> tokenize(std::string_view text) const;

    double min_score() const { return min_score_; }
    std::size_t doc_count() const { return doc_count_; }
    std::optional<double> idf(std::string_view term) const;
    // The stored tokens of a fitted document, or nothing for an unknown id.
    std::optional<std::vector<std::string>> document_tokens(std::uint64_t id) const;

  private:
    struct Document {
        std::uint64_t id;
        std::size_t token_begin, token_end;    // into tokens_
        std::size_t weight_begin, weight_end;  // into weights_, sorted by term
        double norm;
    };
    using Weights = std::vector<std::pair<std::uint32_t, double>>;

    // Splits `folded` (already ASCII-lowered) into tokens that view it.
    void split_tokens(std::string_view folded, std::vector<std::string_view>& out) const;
    bool is_stop(std::string_view word) const;
    // Sums the idf of every occurrence per term; terms without idf are left out.
    void add_weights(const std::uint32_t* begin, const std::uint32_t* end, Weights& out) const;

    double min_score_;
    std::optional<StopWords> stop_words_;
    std::size_t doc_count_ = 0;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> term_index_;
    std::vector<double> idf_;  // by term index
    std::vector<Document> documents_;
    std::vector<std::uint32_t> tokens_;
    Weights weights_;
};

}  // namespace rolegraph
