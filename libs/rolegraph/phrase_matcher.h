// A multi-phrase matcher (Aho-Corasick) with leftmost-longest, non-overlapping
// matches and ASCII case folding. Phrases match anywhere, inside words too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rolegraph {

// The matcher's description of why it could not be built.
struct MatcherBuildError {
    std::string description;
};

struct PhraseMatch {
    std::uint32_t pattern = 0;  // index into the phrase list given to build()
    std::size_t start = 0;      // byte offsets into the text, end exclusive
    std::size_t end = 0;

    bool operator==(const PhraseMatch&) const = default;
};

class PhraseMatcher {
  public:
    // Identifiers are 32-bit; these are the largest counts a matcher accepts.
    struct Limits {
        std::size_t max_states = 2147483647;
        std::size_t max_patterns = 2147483647;
        std::size_t max_pattern_length = 2147483646;
    };

    // Builds over the phrases in the given order. Phrases equal up to ASCII
    // case report the first of them.
    static std::expected<PhraseMatcher, MatcherBuildError> build(std::span<const std::string_view> phrases,
                                                                 const Limits& limits);
    static std::expected<PhraseMatcher, MatcherBuildError> build(std::span<const std::string_view> phrases) {
        return build(phrases, Limits{});
    }

    std::size_t pattern_count() const { return pattern_count_; }

    // Calls on_match(const PhraseMatch&) for every match, left to right.
    template <typename F>
    void for_each_match(std::string_view text, F&& on_match) const;

    std::vector<PhraseMatch> find_all(std::string_view text) const {
        std::vector<PhraseMatch> out;
        for_each_match(text, [&](const PhraseMatch& m) { out.push_back(m); });
        return out;
    }

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kRoot = 0;

    struct State {
        std::uint32_t first_edge = kNone;
        std::uint32_t fail = kRoot;
        // The longest phrase that ends here: this state itself when it ends a
        // phrase, else the nearest such state along the failure chain.
        std::uint32_t output = kNone;
        std::uint32_t depth = 0;
        std::uint32_t pattern = kNone;
    };
    struct Edge {
        std::uint32_t target;
        std::uint32_t next;
        unsigned char byte;
    };

    std::uint32_t child(std::uint32_t state, unsigned char byte) const;
    std::uint32_t step(std::uint32_t state, unsigned char byte) const;
    // The leftmost-longest match at or after `from`, or pattern kNone.
    PhraseMatch leftmost_longest(std::string_view text, std::size_t from) const;

    std::vector<State> states_;
    std::vector<Edge> edges_;
    std::uint32_t root_next_[256] = {};
    std::size_t pattern_count_ = 0;
};

template <typename F>
void PhraseMatcher::for_each_match(std::string_view text, F&& on_match) const {
    if (pattern_count_ == 0) return;
    std::size_t from = 0;
    bool have_last = false;
    std::size_t last_end = 0;
    while (from <= text.size()) {
        PhraseMatch m = leftmost_longest(text, from);
        if (m.pattern == kNone) return;
        // An empty match right where the previous match ended would repeat
        // that position forever; step past it instead.
        if (m.start == m.end && have_last && m.end == last_end) {
            from = m.end + 1;
            continue;
        }
        on_match(m);
        have_last = true;
        last_end = m.end;
        from = m.end;
    }
}

}  // namespace rolegraph
