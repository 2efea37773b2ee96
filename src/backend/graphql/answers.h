// Reading the parts of a GraphQL answer that the operations take their
// records from, and the pieces of variables that several operations share.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"

namespace vl::backend::graphql {

// The value at the JSON pointer `pointer` ("/issue/attachments/nodes"), or
// null when a step is missing or of another kind. Never throws.
const nlohmann::json& value_at(const nlohmann::json& data, std::string_view pointer);

// "first" of a list: the limit, with 0 raised to 1.
nlohmann::json page_size(std::uint32_t limit);

// {"id": {"eq": team}} when the team is a UUID, else {"key": {"eq": team}}.
nlohmann::json team_comparison(const std::string& team);

// Sets object[key] only when the value is present: variables hold only
// what is set, and nothing is ever sent as null.
inline void put_if(nlohmann::json& object, const char* key, const OptText& value) {
    if (value) object[key] = *value;
}

// One record per element of the array at `pointer`, in the answer's order;
// the empty list when no array stands there.
template <class R, class Map>
std::vector<R> map_nodes(const nlohmann::json& data, std::string_view pointer, Map map) {
    std::vector<R> records;
    const nlohmann::json& nodes = value_at(data, pointer);
    if (!nodes.is_array()) return records;
    records.reserve(nodes.size());
    for (const nlohmann::json& node : nodes) records.push_back(map(node));
    return records;
}

// The node that a create, update or add mutation answered with, from
// data[mutation][node]. A "success" of false, or no node, means nothing was
// made: `GraphqlErrors` carrying data[mutation] as compact JSON, so that a
// failure never prints as an empty record.
Result<nlohmann::json> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                     std::string_view node);

}  // namespace vl::backend::graphql
