/*
 * Ranks documents against a query by TF-IDF cosine similarity. fit() tokenizes each text: ASCII
 * lowercase, split on white space, drop short and stop words, and trim non-alphanumerics from both
 * ends. It gives each distinct token a dense term index, counts document frequencies, and computes
 * smoothed idf. Each document's sorted sparse weight vector and its norm are stored as ranges into
 * the shared flat arrays tokens_ and weights_. score() runs the query through the same tokenizer
 * and weighting. Each fit() replaces all earlier state, and until one runs, score() returns an
 * empty ranking.
 */
#include "rolegraph/tfidf_scorer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "unitext/ascii.h"
#include "unitext/code_points.h"
#include "unitext/properties.h"

namespace rolegraph {
namespace {

constexpr std::array<std::string_view, 26> kStopWords = {
    "the", "and", "for",  "are",  "but",  "not",  "you",  "all",  "can",  "her",  "was",  "one",   "our",
    "out", "has", "have", "been", "this", "that", "with", "when", "from", "into", "will", "which", "their",
};

// Counted in bytes, not characters, so a two-letter word with one two-byte letter already reaches
// it.
constexpr std::size_t kMinWordBytes = 3;

// Calls on_char(c, begin, end) for each character of `text`, decoding UTF-8.
template <typename F>
void for_each_char(std::string_view text, F&& on_char) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t begin = i;
        const unitext::CodePoint c = unitext::next_code_point(text, i);
        on_char(c, begin, i);
    }
}

// The word without the characters at either end that are not alphanumeric.
std::string_view trim_to_alphanumeric(std::string_view word) {
    std::size_t first = word.size();
    std::size_t last = 0;
    for_each_char(word, [&](unitext::CodePoint c, std::size_t begin, std::size_t end) {
        if (!unitext::is_alphanumeric(c)) return;
        first = std::min(first, begin);
        last = end;
    });
    // No alphanumeric character leaves first at the size and last at 0, which gives an empty view.
    if (first >= last) return {};
    return word.substr(first, last - first);
}

}  // namespace

bool is_stop_word(std::string_view word) {
    // An exact byte comparison; callers pass text that is already lowercased.
    return std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end();
}

bool TfidfScorer::is_stop(std::string_view word) const {
    // A configured stop-word set replaces the built-in list rather than adding to it.
    if (stop_words_) return stop_words_->find(word) != stop_words_->end();
    return is_stop_word(word);
}

void TfidfScorer::split_tokens(std::string_view folded, std::vector<std::string_view>& out) const {
    std::size_t word_begin = 0;
    bool in_word = false;
    auto take = [&](std::string_view word) {
        // The length and stop tests see the word before trimming. "the," is 4 bytes, passes both,
        // and yields the token "the".
        if (word.size() < kMinWordBytes || is_stop(word)) return;
        const std::string_view token = trim_to_alphanumeric(word);
        if (!token.empty()) out.push_back(token);
    };
    for_each_char(folded, [&](unitext::CodePoint c, std::size_t begin, std::size_t) {
        if (unitext::is_white_space(c)) {
            if (in_word) take(folded.substr(word_begin, begin - word_begin));
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            word_begin = begin;
        }
    });
    if (in_word) take(folded.substr(word_begin));
}

std::vector<std::string> TfidfScorer::tokenize(std::string_view text) const {
    // Returns the same tokens that fit() and score() would see for this text.
    const std::string folded = unitext::ascii_lower(text);
    std::vector<std::string_view> views;
    split_tokens(folded, views);
    return {views.begin(), views.end()};
}

void TfidfScorer::add_weights(const std::uint32_t* begin, const std::uint32_t* end, Weights& out) const {
    out.clear();
    for (const std::uint32_t* t = begin; t != end; ++t) {
        // Terms outside idf_ carry no weight and are skipped.
        if (*t >= idf_.size()) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& w) { return w.first == *t; });
        if (it == out.end()) {
            // Each occurrence adds the term's idf, so the weight is count times idf. A term seen
            // twice with idf 1.5 weighs 3.0.
            out.emplace_back(*t, idf_[*t]);
        } else {
            it->second += idf_[*t];
        }
    }
    // Term indices are unique after merging, so this orders by term. score() relies on that to
    // walk two sorted lists.
    std::sort(out.begin(), out.end());
}

namespace {

double squared_norm(const std::vector<std::pair<std::uint32_t, double>>& weights) {
    double sum = 0.0;
    for (const auto& [term, w] : weights) sum += w * w;
    return sum;
}

}  // namespace

void TfidfScorer::fit(const Documents& documents) {
    term_index_.clear();
    idf_.clear();
    documents_.clear();
    tokens_.clear();
    weights_.clear();
    doc_count_ = documents.size();
    documents_.reserve(documents.size());

    std::vector<std::uint32_t> doc_freq;
    std::vector<std::string_view> words;
    std::string folded;
    for (const auto& [id, text] : documents) {
        folded = unitext::ascii_lower(text);
        words.clear();
        split_tokens(folded, words);
        const std::size_t token_begin = tokens_.size();
        for (std::string_view w : words) {
            auto [it, added] =
                term_index_.try_emplace(std::string(w), static_cast<std::uint32_t>(doc_freq.size()));
            if (added) doc_freq.push_back(0);
            const std::uint32_t term = it->second;
            // A term counts once per document, however often it occurs.
            if (std::find(tokens_.begin() + token_begin, tokens_.end(), term) == tokens_.end())
                ++doc_freq[term];
            tokens_.push_back(term);
        }
        // The weight range and the norm are filled in after the idf values exist.
        documents_.push_back({id, token_begin, tokens_.size(), 0, 0, 0.0});
    }

    const double n = static_cast<double>(doc_count_);
    idf_.resize(doc_freq.size());
    for (std::size_t t = 0; t < doc_freq.size(); ++t) {
        // With 3 documents and a term in 1 of them, log(4/2)+1 ≈ 1.69. A term in all 3 gives
        // log(1)+1 = 1, so idf is never below 1.
        idf_[t] = std::log((n + 1.0) / (static_cast<double>(doc_freq[t]) + 1.0)) + 1.0;
    }

    Weights scratch;
    for (Document& d : documents_) {
        add_weights(tokens_.data() + d.token_begin, tokens_.data() + d.token_end, scratch);
        d.weight_begin = weights_.size();
        weights_.insert(weights_.end(), scratch.begin(), scratch.end());
        d.weight_end = weights_.size();
        d.norm = std::sqrt(squared_norm(scratch));
    }
}

TfidfScorer::Ranking TfidfScorer::score(std::string_view query) const {
    if (documents_.empty()) return {};
    const std::string folded = unitext::ascii_lower(query);
    std::vector<std::string_view> words;
    split_tokens(folded, words);
    if (words.empty()) return {};

    // Query terms that no document has weigh nothing, so they are dropped here.
    std::vector<std::uint32_t> known;
    known.reserve(words.size());
    for (std::string_view w : words) {
        if (auto it = term_index_.find(w); it != term_index_.end()) known.push_back(it->second);
    }
    Weights query_weights;
    add_weights(known.data(), known.data() + known.size(), query_weights);
    const double query_norm_sq = squared_norm(query_weights);
    // The norm is zero when no query term occurs in any document, and no document can then score.
    if (query_norm_sq == 0.0) return {};
    const double query_norm = std::sqrt(query_norm_sq);

    Ranking ranking;
    for (const Document& d : documents_) {
        // A document without tokens has norm 0 and is skipped rather than divided by.
        if (d.norm == 0.0) continue;
        double dot = 0.0;
        auto doc_it = weights_.begin() + static_cast<std::ptrdiff_t>(d.weight_begin);
        const auto doc_end = weights_.begin() + static_cast<std::ptrdiff_t>(d.weight_end);
        for (const auto& [term, qw] : query_weights) {
            // Every stored weight is at least 1, so the pair (term, -1.0) sorts just before that
            // term's entry. The query terms ascend, so the search resumes from the previous
            // position.
            doc_it = std::lower_bound(doc_it, doc_end, std::pair<std::uint32_t, double>(term, -1.0));
            if (doc_it != doc_end && doc_it->first == term) dot += qw * doc_it->second;
        }
        const double s = dot / (d.norm * query_norm);
        if (s >= min_score_) ranking.emplace_back(d.id, s);
    }
    // The stable sort keeps documents with equal scores in fit() order.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return ranking;
}

std::optional<double> TfidfScorer::idf(std::string_view term) const {
    // The term is looked up as given, without lowercasing, so only the tokenized form is found.
    auto it = term_index_.find(term);
    if (it == term_index_.end()) return std::nullopt;
    return idf_[it->second];
}

std::optional<std::vector<std::string>> TfidfScorer::document_tokens(std::uint64_t id) const {
    auto d =
        std::find_if(documents_.begin(), documents_.end(), [&](const Document& doc) { return doc.id == id; });
    if (d == documents_.end()) return std::nullopt;
    // The reverse map from index to text is rebuilt on each call from term_index_.
    std::vector<std::string_view> text_of(term_index_.size());
    for (const auto& [text, index] : term_index_) text_of[index] = text;
    std::vector<std::string> out;
    // Gives the document's tokens in text order with repeats. When several documents share an id,
    // the first one fitted is used.
    for (std::size_t i = d->token_begin; i < d->token_end; ++i) out.emplace_back(text_of[tokens_[i]]);
    return out;
}

}  // namespace rolegraph
