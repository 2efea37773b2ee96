/*
 * Builds node identifiers and wraps nodes into one JSON-LD document. The nodes are moved from the
 * vector the caller passes by value into the graph array.
 */
#include "jsonld/compactor.h"

#include <iterator>
#include <utility>

namespace jsonld {

std::string jsonld_node_id(std::string_view prefix, std::string_view kind, std::string_view name) {
    std::string id;
    id.reserve(prefix.size() + kind.size() + name.size() + 2);
    id.append(prefix).append(1, ':').append(kind).append(1, '/');
    // Only the name is rewritten: prefix "ex", kind "type" and name "my_app.v2" give
    // "ex:type/my-app-v2".
    for (char c : name) id.push_back(c == '_' || c == '.' ? '-' : c);
    return id;
}

nlohmann::json JsonLdCompactor::compact(std::vector<nlohmann::json> nodes) const {
    nlohmann::json graph = nlohmann::json::array();
    auto& elements = graph.get_ref<nlohmann::json::array_t&>();
    elements.assign(std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
    nlohmann::json document = nlohmann::json::object();
    // The context is copied, so each call's document gets its own and the compactor's stays
    // unchanged.
    document["@context"] = context;
    document["@graph"] = std::move(graph);
    return document;
}

}  // namespace jsonld
