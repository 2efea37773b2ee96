#include "render/context_dump.h"

#include <gtest/gtest.h>

#include "render/linear_context.h"

namespace {

using namespace vl::render;
using vl::render::testing::kLinearContextText;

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
    for (const auto& c : cases) {
        const vl::records::CommandOutcome dump = context_dump(c.kind);
        EXPECT_EQ(dump.out, c.out) << c.kind;
        EXPECT_EQ(dump.err, "") << c.kind;
        EXPECT_EQ(dump.status, 0) << c.kind;
    }
}

TEST(ContextDump, RefusesKindsWithoutAContextNamingThemAsTyped) {
    for (std::string_view kind : {"team", "Issue", "workflowstate", "status", "", "comments", "issue "}) {
        const vl::records::CommandOutcome dump = context_dump(kind);
        EXPECT_EQ(dump.out, "") << kind;
        EXPECT_EQ(dump.err,
                  "error: unknown resource kind '" + std::string(kind) + "' (try: issue, comment)\n");
        EXPECT_EQ(dump.status, 2) << kind;
    }
}

}  // namespace
