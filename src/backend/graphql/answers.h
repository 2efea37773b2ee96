// Reading the records of a GraphQL answer, and the pieces of variables that
// several operations share.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "backend/graphql/mappers.h"

namespace vl::backend::graphql {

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
    if (const auto* nodes = array_at(data, pointer)) {
        records.reserve(nodes->size());
        for (const nlohmann::json& node : *nodes) records.push_back(map(node));
    }
    return records;
}

// Nothing when data[mutation]["success"] is true; else `GraphqlErrors`
// carrying data[mutation] as compact JSON: a change Linear did not confirm
// is never reported as made.
Result<void> mutation_confirmed(const nlohmann::json& data, std::string_view mutation);

// The node that a create, update or add mutation answered with, from
// data[mutation][node], where it lies in `data`. An answer that does not
// confirm the change ("success" other than true, or no node object) is
// `GraphqlErrors` carrying data[mutation] as compact JSON: printing an empty
// record as created would report a failure as success.
Result<const nlohmann::json*> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                            std::string_view node);

}  // namespace vl::backend::graphql
