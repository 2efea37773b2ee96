#include "backend/graphql/answers.h"

#include <algorithm>
#include <charconv>

#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

namespace {

const nlohmann::json kNull = nullptr;

// One reference token of a pointer, with "~1" and "~0" undone.
std::string unescape(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out.push_back(token[i + 1] == '0' ? '~' : '/');
            ++i;
        } else {
            out.push_back(token[i]);
        }
    }
    return out;
}

const nlohmann::json* step(const nlohmann::json& value, std::string_view raw_token) {
    const std::string token = unescape(raw_token);
    if (value.is_object()) {
        const auto found = value.find(token);
        return found == value.end() ? nullptr : &*found;
    }
    if (value.is_array()) {
        std::size_t index = 0;
        const char* end = token.data() + token.size();
        const auto [last, error] = std::from_chars(token.data(), end, index);
        if (token.empty() || error != std::errc{} || last != end || index >= value.size()) return nullptr;
        if (token.size() > 1 && token.front() == '0') return nullptr;
        return &value[index];
    }
    return nullptr;
}

}  // namespace

const nlohmann::json& value_at(const nlohmann::json& data, std::string_view pointer) {
    const nlohmann::json* at = &data;
    while (!pointer.empty()) {
        if (pointer.front() != '/') return kNull;
        pointer.remove_prefix(1);
        const std::size_t end = std::min(pointer.find('/'), pointer.size());
        at = step(*at, pointer.substr(0, end));
        if (at == nullptr) return kNull;
        pointer.remove_prefix(end);
    }
    return *at;
}

nlohmann::json page_size(std::uint32_t limit) {
    return std::max<std::uint32_t>(limit, 1);
}

nlohmann::json team_comparison(const std::string& team) {
    return {{is_uuid(team) ? "id" : "key", {{"eq", team}}}};
}

Result<nlohmann::json> mutation_node(const nlohmann::json& data, std::string_view mutation,
                                     std::string_view node) {
    const nlohmann::json& answer = value_at(data, "/" + std::string(mutation));
    const nlohmann::json& made = value_at(answer, "/" + std::string(node));
    if (value_at(answer, "/success") == false || made.is_null()) {
        return std::unexpected(
            records::GraphqlErrors{answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    }
    return made;
}

}  // namespace vl::backend::graphql
