// The one place where the GraphQL backend talks to Linear.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "strictjson/release.h"

namespace vl::backend::graphql {

// Sends `query` with `variables` as one POST and returns the answer's
// "data" value (null included), or the error the answer maps to. Prints the
// rate-limit warning when the answer carries one.
Result<nlohmann::json> graphql_request(const GraphqlBackend& backend, std::string_view query,
                                       nlohmann::json variables);

// The two halves of graphql_request: sending, with every check that needs
// no reading of the body, which is then returned as it came; and taking the
// "data" value out of such a body.
Result<std::string> graphql_answer(const GraphqlBackend& backend, std::string_view query,
                                   nlohmann::json variables);
Result<nlohmann::json> answer_data(const std::string& body);

// What `map` makes of one answer node.
template <class Map>
using Mapped = std::decay_t<std::invoke_result_t<Map&, const nlohmann::json&>>;

// A list read: one record per node of the array at `pointer` of the answer.
template <class Map>
Result<std::vector<Mapped<Map>>> request_nodes(const GraphqlBackend& backend, std::string_view query,
                                               nlohmann::json variables, std::string_view pointer, Map map) {
    auto data = graphql_request(backend, query, std::move(variables));
    if (!data) return std::unexpected(data.error());
    const strictjson::ReleaseOnExit release_data(*data);
    return within_memory(
        [&]() -> Result<std::vector<Mapped<Map>>> { return map_nodes<Mapped<Map>>(*data, pointer, map); });
}

// A list read whose usual answers `read` takes straight from the body's
// text (an optional list of the same records); an answer it declines is
// read as request_nodes reads it, texts and all.
template <class Read, class Map>
Result<std::vector<Mapped<Map>>> request_nodes_read(const GraphqlBackend& backend, std::string_view query,
                                                    nlohmann::json variables, std::string_view pointer,
                                                    Read read, Map map) {
    return within_memory([&]() -> Result<std::vector<Mapped<Map>>> {
        auto body = graphql_answer(backend, query, std::move(variables));
        if (!body) return std::unexpected(body.error());
        if (auto records = read(std::string_view(*body), pointer)) return *std::move(records);
        auto data = answer_data(*body);
        if (!data) return std::unexpected(data.error());
        const strictjson::ReleaseOnExit release_data(*data);
        *body = std::string();
        return map_nodes<Mapped<Map>>(*data, pointer, map);
    });
}

// A get: the record at `pointer` of the answer, or NotFound of `wanted`
// when the answer holds none there (missing or null).
template <class Map>
Result<Mapped<Map>> request_record(const GraphqlBackend& backend, std::string_view query,
                                   nlohmann::json variables, std::string_view pointer,
                                   const std::string& wanted, Map map) {
    auto data = graphql_request(backend, query, std::move(variables));
    if (!data) return std::unexpected(data.error());
    const strictjson::ReleaseOnExit release_data(*data);
    return within_memory([&]() -> Result<Mapped<Map>> {
        const nlohmann::json* record = record_at(*data, pointer);
        if (record == nullptr) return std::unexpected(records::NotFound{wanted});
        return map(*record);
    });
}

// A create, update or add: the record that data[mutation][node] holds once
// the answer confirms the change (see `mutation_node`).
template <class Map>
Result<Mapped<Map>> request_mutation(const GraphqlBackend& backend, std::string_view query,
                                     nlohmann::json variables, std::string_view mutation,
                                     std::string_view node, Map map) {
    auto data = graphql_request(backend, query, std::move(variables));
    if (!data) return std::unexpected(data.error());
    const strictjson::ReleaseOnExit release_data(*data);
    return within_memory([&]() -> Result<Mapped<Map>> {
        const auto made = mutation_node(*data, mutation, node);
        if (!made) return std::unexpected(made.error());
        return map(**made);
    });
}

}  // namespace vl::backend::graphql
