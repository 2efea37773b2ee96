// A GraphqlBackend over a ScriptedHttpClient, for the tests of its
// operations: script the answers, run the operation, read back what was
// sent.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/graphql/graphql_backend.h"
#include "fakes/scripted_http_client.h"

namespace vl::testing {

// An id as Linear writes them: is_uuid holds for it.
inline constexpr const char* kSomeUuid = "123e4567-e89b-12d3-a456-426614174000";

struct ScriptedBackend {
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    backend::graphql::GraphqlBackend backend{http, "key"};

    std::size_t sent() const { return http->requests().size(); }
    // The query text and the variables object of the n-th request.
    std::string query(std::size_t n) const {
        return http->requests().at(n).json().at("query").get<std::string>();
    }
    nlohmann::json variables(std::size_t n) const { return http->requests().at(n).json().at("variables"); }
    // The operation name: the word after "query" or "mutation".
    std::string operation(std::size_t n) const {
        const std::string text = query(n);
        const auto start = text.find_first_not_of(" \n");
        const auto name = text.find(' ', start) + 1;
        return text.substr(name, text.find_first_of(" ({", name) - name);
    }
};

}  // namespace vl::testing
