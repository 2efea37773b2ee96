#include "forgiving/canonical_paths.h"

#include "cli/command_table.h"

namespace vl::forgiving {

// A path the parser could rewrite into but not parse, or a command no words
// could reach, stops the build here rather than a user later.
static_assert(cli::table::names_every_leaf_once(kCanonicalPaths),
              "the canonical paths and the leaves of the command table differ");

std::vector<std::string> canonical_paths() {
    return {kCanonicalPaths.begin(), kCanonicalPaths.end()};
}

}  // namespace vl::forgiving
