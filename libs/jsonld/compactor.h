// A small JSON-LD document maker: nodes go in, one document with a shared
// "@context" and a "@graph" of the nodes comes out.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace jsonld {

// Turns a prefix, a kind word and a naming text into a node identifier,
// "{prefix}:{kind}/{name}". Underscores and full stops of the name become
// hyphens so that identifiers stay stable across tools that treat them as
// separators; prefix and kind are taken as they stand.
std::string jsonld_node_id(std::string_view prefix, std::string_view kind, std::string_view name);

struct JsonLdCompactor {
    nlohmann::json context;  // the object put under "@context" of every document
    std::string prefix;      // the text that starts every node identifier

    // The document {"@context": copy of context, "@graph": [nodes...]}, the
    // nodes in the order given.
    nlohmann::json compact(std::vector<nlohmann::json> nodes) const;

    // The identifier of a node of this compactor's documents.
    std::string node_id(std::string_view kind, std::string_view name) const {
        return jsonld_node_id(prefix, kind, name);
    }
};

}  // namespace jsonld
