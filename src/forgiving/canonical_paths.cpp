#include "forgiving/canonical_paths.h"

namespace vl::forgiving {

std::vector<std::string> canonical_paths() {
    return {kCanonicalPaths.begin(), kCanonicalPaths.end()};
}

}  // namespace vl::forgiving
