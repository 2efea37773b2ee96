// The JSON-LD context of issues and of the kinds that share it, as the
// program prints it: pretty JSON with sorted terms.
#pragma once

#include <string>
#include <string_view>

namespace vl::render::testing {

inline constexpr std::string_view kLinearContextText = R"({
  "@vocab": "https://linear.app/schema/v1/",
  "assignee": {
    "@id": "schema:Person",
    "@type": "@id"
  },
  "createdAt": {
    "@id": "schema:dateCreated",
    "@type": "xsd:dateTime"
  },
  "description": "http://purl.org/dc/terms/description",
  "dueDate": {
    "@id": "schema:dueDate",
    "@type": "xsd:date"
  },
  "identifier": "https://linear.app/schema/v1/identifier",
  "priority": "http://schema.org/priorityValue",
  "state": {
    "@id": "schema:WorkflowState",
    "@type": "@id"
  },
  "team": {
    "@id": "schema:Team",
    "@type": "@id"
  },
  "title": "http://purl.org/dc/terms/title",
  "updatedAt": {
    "@id": "schema:dateModified",
    "@type": "xsd:dateTime"
  },
  "url": "http://schema.org/url"
}
)";

// The context as the "@context" member of a document, one level in.
inline std::string linear_context_member() {
    std::string member = "  \"@context\": ";
    for (const char c : kLinearContextText.substr(0, kLinearContextText.size() - 1)) {
        member += c;
        if (c == '\n') member += "  ";
    }
    return member + ",\n";
}

}  // namespace vl::render::testing
