/*
 * Lower-cases UTF-8 text one code point at a time. Text that is all ASCII goes straight to the
 * ASCII mapping. Other text is decoded into scalars, and each is looked up first among the
 * multi-code-point expansions, then in the delta runs. A capital sigma becomes final or ordinary
 * sigma depending on its neighbours.
 */
#include "unitext/lower_case.h"

#include <algorithm>
#include <vector>

#include "unitext/ascii.h"
#include "unitext/code_points.h"
#include "unitext/properties.h"
#include "unitext/tables.h"

namespace unitext {

namespace {

constexpr CodePoint kCapitalSigma = 0x3A3;
constexpr CodePoint kFinalSigma = 0x3C2;

void append_lower(std::string& out, CodePoint c) {
    const auto u = static_cast<std::uint32_t>(c);
    const auto& expansions = tables::kLowerExpansions;
    // A binary search on the ascending table, and an exact match here wins over any run.
    const auto expansion = std::ranges::lower_bound(expansions, u, {}, &tables::LowerExpansion::code_point);
    if (expansion != expansions.end() && expansion->code_point == u) {
        out += expansion->lower;
        return;
    }
    const auto& runs = tables::kLowerRuns;
    // This finds the last run starting at or before u, which applies only if u lands on one of its
    // steps. For example, first 0x100, step 2, count 3 covers 0x100, 0x102 and 0x104, but not
    // 0x101.
    const auto after = std::ranges::upper_bound(runs, u, {}, &tables::LowerRun::first);
    if (after != runs.begin()) {
        const auto& run = *(after - 1);
        const std::uint32_t offset = u - run.first;
        if (offset % run.step == 0 && offset / run.step < run.count) c += run.delta;
    }
    append_code_point(out, c);
}

// Whether a cased letter comes next in the direction `step` from `at`,
// looking past case-ignorable characters (Unicode's Final_Sigma context).
bool cased_letter_next(const std::vector<CodePoint>& text, std::size_t at, std::ptrdiff_t step) {
    // Either end of the text counts as no cased letter.
    for (auto i = static_cast<std::ptrdiff_t>(at) + step; i >= 0 && i < std::ssize(text); i += step) {
        const CodePoint c = text[static_cast<std::size_t>(i)];
        if (has_property(c, Property::case_ignorable)) continue;
        return has_property(c, Property::cased);
    }
    return false;
}

}  // namespace

std::string to_lower(std::string_view text) {
    if (is_ascii(text)) return ascii_lower(text);
    std::vector<CodePoint> code_points;
    code_points.reserve(text.size());
    // The text is decoded whole because the sigma test looks in both directions.
    for (std::size_t i = 0; i < text.size();) code_points.push_back(next_scalar(text, i));
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < code_points.size(); ++i) {
        const CodePoint c = code_points[i];
        // Sigma at the end of a word has a lower case of its own.
        if (c == kCapitalSigma && cased_letter_next(code_points, i, -1) &&
            !cased_letter_next(code_points, i, 1)) {
            append_code_point(out, kFinalSigma);
        } else {
            append_lower(out, c);
        }
    }
    return out;
}

}  // namespace unitext
