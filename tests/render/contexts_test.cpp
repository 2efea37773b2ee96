/*
 * Tests that context_for_kind maps each node kind to its JSON-LD context by exact, case-sensitive
 * name, and that each context accessor returns a new object of a fixed size.
 */
#include "render/contexts.h"

#include <gtest/gtest.h>

namespace {

using namespace vl::render;

TEST(Contexts, KindsMatchExactly) {
    for (std::string_view kind :
         {"issue", "user", "label", "cycle", "project", "document", "attachment", "workflowState"}) {
        EXPECT_EQ(context_for_kind(kind), linear_context()) << kind;
    }
    EXPECT_EQ(context_for_kind("comment"), comment_context());
    // Names that differ only in case, unknown names and the empty name all give no context, so
    // lookup never folds case or falls back to a default.
    for (std::string_view kind : {"team", "Issue", "status", "workflowstate", "", "Comment"}) {
        EXPECT_EQ(context_for_kind(kind), std::nullopt) << kind;
    }
}

TEST(Contexts, SettingAndSizesMatchTheVocabularies) {
    EXPECT_EQ(kLinearNamespace.size(), 29u);
    EXPECT_EQ(linear_context().size(), 12u);
    EXPECT_EQ(comment_context().size(), 4u);
    // Each call is a fresh object: changing one does not touch the next.
    auto context = linear_context();
    context["extra"] = 1;
    EXPECT_EQ(linear_context().size(), 12u);
    EXPECT_EQ(context_for_kind("project"), linear_context());
    EXPECT_EQ(context_for_kind("comment"), comment_context());
}

}  // namespace
