/*
 * Measures how alike two words are and picks, from the words the parser knows, those close to a
 * mistyped one. jaro decodes both texts to code points so that a multibyte character counts once.
 * It then pairs equal characters that lie within a window of each other, counts the pairs that
 * come in a different order, and averages three ratios. similar scores each candidate with jaro
 * and keeps those above a threshold.
 */
#include "cmdline/text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cmdline/parser.h"
#include "unitext/code_points.h"

namespace cmdline {

double jaro(std::string_view a_text, std::string_view b_text) {
    const std::u32string a = unitext::decode_lossy(a_text);
    const std::u32string b = unitext::decode_lossy(b_text);
    // Two empty texts count as equal, while an empty text against a non-empty one matches nothing.
    if (a.empty() && b.empty()) return 1.0;
    if (a.empty() || b.empty()) return 0.0;
    // The window is half the longer length minus one: lengths 6 and 6 give 2, so a[i] may match
    // b[i-2] to b[i+2]. The test keeps a longer length of 1 from wrapping below zero.
    const std::size_t range = std::max(a.size(), b.size()) / 2 > 0 ? std::max(a.size(), b.size()) / 2 - 1 : 0;
    std::vector<bool> a_matched(a.size()), b_matched(b.size());
    std::size_t matches = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t lo = i > range ? i - range : 0;
        const std::size_t hi = std::min(b.size(), i + range + 1);
        for (std::size_t j = lo; j < hi; ++j) {
            // Each character of b is matched at most once, taking the first free one in the
            // window.
            if (!b_matched[j] && a[i] == b[j]) {
                a_matched[i] = b_matched[j] = true;
                ++matches;
                break;
            }
        }
    }
    // Returning here also keeps the division by m below from being a division by zero.
    if (matches == 0) return 0.0;
    std::size_t transpositions = 0;
    std::size_t j = 0;
    // This walks the matched characters of a and of b in order side by side; both lists hold
    // `matches` characters, so j stays in range. Each pair that differs is half a transposition.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++transpositions;
        ++j;
    }
    transpositions /= 2;
    const double m = static_cast<double>(matches);
    // Example "martha" against "marhta": 6 matches, and t and h are swapped, giving 2 mismatches
    // and so 1 transposition; (6/6 + 6/6 + 5/6) / 3 ≈ 0.944.
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
            static_cast<double>(matches - transpositions) / m) /
           3.0;
}

std::vector<std::string> similar(std::string_view word, const std::vector<std::string>& candidates) {
    std::vector<std::pair<double, std::string>> scored;
    for (const std::string& c : candidates) {
        const double score = jaro(word, c);
        // A candidate must score strictly more than 0.7 to be kept.
        if (score > 0.7) scored.emplace_back(score, c);
    }
    // Scores are sorted in ascending order, so the most similar candidate ends up last in the
    // list.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    out.reserve(scored.size());
    for (auto& [score, name] : scored) out.push_back(std::move(name));
    return out;
}

}  // namespace cmdline
