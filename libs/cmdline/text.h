// How close a mistyped word comes to the words the parser knows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

// Candidates whose Jaro similarity to `word` exceeds 0.7, least similar
// first; among equals, the later declared comes later.
std::vector<std::string> similar(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace cmdline
