// The JSON-LD @context objects that map record fields to public vocabularies.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace vl::render {

// The Linear schema namespace: the vocabulary of every term that the public
// vocabularies do not cover.
inline constexpr std::string_view kLinearNamespace = "https://linear.app/schema/v1/";

// The context of every JSON-LD document the program writes (12 entries).
nlohmann::json linear_context();

// The context that `context dump comment` shows (4 entries).
nlohmann::json comment_context();

// The context for a resource-kind name, matched exactly; none for a kind that
// has no context ("team" among them).
std::optional<nlohmann::json> context_for_kind(std::string_view kind);

}  // namespace vl::render
