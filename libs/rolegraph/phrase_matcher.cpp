/*
 * Builds and runs an Aho-Corasick automaton over ASCII-folded bytes. build() lays the phrases into
 * a trie, with the root's children in the flat root_next_ table and deeper children as singly
 * linked edges in edges_. It then sets failure and output links breadth first. step() moves one
 * byte through child lookups and failure links. leftmost_longest() feeds text through step(),
 * keeps the earliest-starting and then longest match, and stops once no later match can beat it.
 * State 0 is the root.
 */
#include "rolegraph/phrase_matcher.h"

#include <algorithm>

#include "unitext/ascii.h"

namespace rolegraph {
namespace {

unsigned char fold(char c) {
    return static_cast<unsigned char>(unitext::ascii_lower(c));
}

MatcherBuildError overflow(std::string_view what, std::size_t value, std::size_t limit) {
    return {std::string(what) + " identifier overflow: failed to create " + std::string(what) + " ID from " +
            std::to_string(value) + ", which exceeds " + std::to_string(limit)};
}

}  // namespace

std::uint32_t PhraseMatcher::child(std::uint32_t state, unsigned char byte) const {
    // root_next_ starts all zero and state 0 is the root, so a zero entry means no child. child()
    // reports that as kNone, which is what the trie building needs.
    if (state == kRoot) return root_next_[byte] == kRoot ? kNone : root_next_[byte];
    for (std::uint32_t e = states_[state].first_edge; e != kNone; e = edges_[e].next) {
        if (edges_[e].byte == byte) return edges_[e].target;
    }
    return kNone;
}

std::uint32_t PhraseMatcher::step(std::uint32_t state, unsigned char byte) const {
    while (state != kRoot) {
        const std::uint32_t next = child(state, byte);
        if (next != kNone) return next;
        state = states_[state].fail;
    }
    // At the root, a byte with no child yields root_next_'s 0, which is the root itself, so step()
    // never returns kNone.
    return root_next_[byte];
}

std::expected<PhraseMatcher, MatcherBuildError> PhraseMatcher::build(
    std::span<const std::string_view> phrases, const Limits& limits) {
    // Every limit on patterns and lengths is checked before anything is allocated.
    if (phrases.size() > limits.max_patterns) {
        return std::unexpected(overflow("pattern", phrases.size(), limits.max_patterns));
    }
    std::size_t total_bytes = 0;
    for (std::string_view p : phrases) {
        if (p.size() > limits.max_pattern_length) {
            return std::unexpected(MatcherBuildError{"pattern of length " + std::to_string(p.size()) +
                                                     " exceeds the limit of " +
                                                     std::to_string(limits.max_pattern_length)});
        }
        total_bytes += p.size();
    }

    PhraseMatcher m;
    m.pattern_count_ = phrases.size();
    // A trie has at most one state per phrase byte plus the root, so this reserve covers the build
    // unless max_states is smaller.
    m.states_.reserve(std::min(total_bytes, limits.max_states) + 1);
    m.edges_.reserve(std::min(total_bytes, limits.max_states));
    m.states_.emplace_back();

    // The trie, on ASCII-folded bytes.
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        std::uint32_t s = kRoot;
        for (char raw : phrases[i]) {
            const unsigned char b = fold(raw);
            std::uint32_t next = m.child(s, b);
            if (next == kNone) {
                if (m.states_.size() >= limits.max_states) {
                    // With max_states 3 and one phrase "abc", the third new state fails: "state
                    // identifier overflow: failed to create state ID from 3, which exceeds 3".
                    return std::unexpected(overflow("state", m.states_.size(), limits.max_states));
                }
                next = static_cast<std::uint32_t>(m.states_.size());
                State fresh;
                fresh.depth = m.states_[s].depth + 1;
                m.states_.push_back(fresh);
                if (s == kRoot) {
                    m.root_next_[b] = next;
                } else {
                    // New edges go to the head of the parent's list, so a state's edges run newest
                    // first.
                    m.edges_.push_back({next, m.states_[s].first_edge, b});
                    m.states_[s].first_edge = static_cast<std::uint32_t>(m.edges_.size() - 1);
                }
            }
            s = next;
        }
        // The first of several phrases equal up to case keeps the state.
        if (m.states_[s].pattern == kNone) m.states_[s].pattern = static_cast<std::uint32_t>(i);
    }

    // Failure and output links, breadth first so that every shorter suffix
    // is finished before it is used.
    std::vector<std::uint32_t> queue;
    queue.reserve(m.states_.size());
    // The root ends a phrase only when an empty phrase was given. Each depth-1 state then inherits
    // the root as its output when it ends no phrase itself.
    m.states_[kRoot].output = m.states_[kRoot].pattern != kNone ? kRoot : kNone;
    for (unsigned b = 0; b < 256; ++b) {
        if (m.root_next_[b] != kRoot) {
            const std::uint32_t s = m.root_next_[b];
            m.states_[s].fail = kRoot;
            m.states_[s].output = m.states_[s].pattern != kNone ? s : m.states_[kRoot].output;
            queue.push_back(s);
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t s = queue[head];
        for (std::uint32_t e = m.states_[s].first_edge; e != kNone; e = m.edges_[e].next) {
            const std::uint32_t t = m.edges_[e].target;
            // With the phrases "he" and "she", the fail of "she" is step(fail of "sh", 'e'). The
            // fail of "sh" is "h", so the result is "he", and the output of "she" is "she" itself.
            const std::uint32_t f = m.step(m.states_[s].fail, m.edges_[e].byte);
            m.states_[t].fail = f;
            m.states_[t].output = m.states_[t].pattern != kNone ? t : m.states_[f].output;
            queue.push_back(t);
        }
    }
    return m;
}

PhraseMatch PhraseMatcher::leftmost_longest(std::string_view text, std::size_t from) const {
    PhraseMatch best{kNone, 0, 0};
    // An empty phrase matches at from with length zero. Any real match starting at from replaces
    // it, because it is longer.
    if (states_[kRoot].pattern != kNone) best = {states_[kRoot].pattern, from, from};
    std::uint32_t s = kRoot;
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        s = step(s, fold(text[pos]));
        const std::size_t end = pos + 1;
        const std::uint32_t out = states_[s].output;
        if (out != kNone) {
            // The output state's depth is the length of the phrase that ends at end.
            const std::size_t start = end - states_[out].depth;
            if (best.pattern == kNone || start < best.start ||
                (start == best.start && end - start > best.end - best.start)) {
                best = {states_[out].pattern, start, end};
            }
        }
        // No later match can begin before end - depth, so once the best one
        // begins earlier than that it cannot be beaten.
        if (best.pattern != kNone && best.start < end - states_[s].depth) break;
    }
    // Phrases "ab", "abcd", "bc" over "abcx": after "ab" best is (0,2). At 'c' the state "abc"
    // outputs "bc" at 1, which starts later and so loses. At 'x' the state falls to the root at
    // depth 0, 0 < 4 holds, and the loop stops with "ab".
    return best;
}

}  // namespace rolegraph
