// Small text helpers shared by the parser and its formatters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

// The items with `separator` between them.
std::string join(const std::vector<std::string>& items, std::string_view separator);

// Candidates whose Jaro similarity to `word` exceeds 0.7, least similar
// first; among equals, the later declared comes later.
std::vector<std::string> similar(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace cmdline
