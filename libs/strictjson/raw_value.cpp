/*
 * Compares raw values token by token; ranges::equal also requires equal counts, and each token's
 * text comes from its own value.
 */
#include "strictjson/raw_value.h"

#include <algorithm>

namespace strictjson {

bool RawValue::operator==(const RawValue& other) const {
    return std::ranges::equal(tokens, other.tokens, [&](const RawToken& mine, const RawToken& theirs) {
        return mine.kind == theirs.kind && token_text(mine) == other.token_text(theirs);
    });
}

}  // namespace strictjson
