/*
 * Checks that context_dump returns a JSON-LD context, as pretty JSON with sorted terms, for each
 * record kind that has one. issue, workflowState, user and attachment share one context, while
 * comment has its own. Any other kind gives nullopt.
 */
#include "render/context_dump.h"

#include <gtest/gtest.h>

#include "render/linear_context.h"

namespace {

using namespace vl::render;
using vl::render::testing::kLinearContextText;

// The expected comment context, with two-space indents, terms in sorted order and a newline after
// the closing brace.
constexpr std::string_view kCommentContextText = R"({
  "@vocab": "https://linear.app/schema/v1/",
  "body": "http://rdfs.org/sioc/specs/forum/#content",
  "createdAt": {
    "@id": "schema:dateCreated",
    "@type": "xsd:dateTime"
  },
  "user": {
    "@id": "schema:Person",
    "@type": "@id"
  }
}
)";

TEST(ContextDump, PrintsTheKindsContextAsPrettyJsonWithSortedTerms) {
    struct Case {
        std::string_view kind, out;
    };
    const Case cases[] = {
        {"comment", kCommentContextText},      {"issue", kLinearContextText},
        {"workflowState", kLinearContextText}, {"user", kLinearContextText},
        {"attachment", kLinearContextText},
    };
    for (const auto& c : cases) EXPECT_EQ(context_dump(c.kind), c.out) << c.kind;
}

// Kinds are matched exactly: no folding of case or trimming.
TEST(ContextDump, HasNoneForKindsWithoutAContext) {
    // Each kind here differs from a known kind only by case, plural form or a trailing space, or
    // has no context at all.
    for (std::string_view kind : {"team", "Issue", "workflowstate", "status", "", "comments", "issue "}) {
        EXPECT_EQ(context_dump(kind), std::nullopt) << kind;
    }
}

}  // namespace
