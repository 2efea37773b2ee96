// A knowledge graph that can't be built costs its phrases, never the run.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace vl::e2e {
namespace {

// Standard output of "version"; it is the same whether or not the thesaurus loads.
const std::string kVersion = "vorrel-linear 0.2.0\n\n";

// Three ways the file can fail (absent, a directory, cut-off JSON) each become a single warning
// line, while the command still prints and exits 0.
TEST(KnowledgeGraph, AThesaurusThatWontLoadWarnsAndTheCommandStillRuns) {
    Sandbox sandbox;
    const auto malformed = sandbox.write("kg/thesaurus.json", "{\"name\": ");
    struct Case {
        std::string thesaurus;
        std::string warning;
    };
    const Case cases[] = {
        {(sandbox.home() / "missing.json").string(),
         "warning: failed to load alias knowledge graph: failed to parse alias thesaurus: "
         "No such file or directory (os error 2)\n"},
        {sandbox.home().string(),
         "warning: failed to load alias knowledge graph: failed to parse alias thesaurus: "
         "Is a directory (os error 21)\n"},
        {malformed.string(),
         "warning: failed to load alias knowledge graph: failed to parse alias thesaurus: "
         "EOF while parsing a value at line 1 column 9\n"},
    };
    for (const Case& c : cases) {
        // The thesaurus path goes in through VORREL_LINEAR_ALIAS_KG, and a failing case prints its
        // path.
        EXPECT_EQ(run(sandbox, {.words = {"version"}, .env = {{"VORREL_LINEAR_ALIAS_KG", c.thesaurus}}}),
                  (Outcome{kVersion, c.warning, 0}))
            << c.thesaurus;
    }
}

TEST(KnowledgeGraph, AThesaurusOfItsOwnReplacesTheBuiltInOne) {
    Sandbox sandbox;
    // Maps the phrase "what release" to the term "version", so typing those two words runs
    // version.
    const auto thesaurus = sandbox.write(
        "kg/thesaurus.json",
        R"({"name": "own", "data": {"what release": {"id": 1, "nterm": "version", "url": null}}})");
    const Invocation phrase{.words = {"what", "release"},
                            .env = {{"VORREL_LINEAR_ALIAS_KG", thesaurus.string()}}};
    EXPECT_EQ(run(sandbox, phrase), (Outcome{kVersion, "", 0}));
    // Without the file beside it there are no trigger descriptions, and the
    // built-in phrases are gone.
    Invocation builtin = phrase;
    // "list issues" is a built-in phrase; with this thesaurus in place it is an unknown command
    // with status 2.
    builtin.words = {"list", "issues"};
    EXPECT_EQ(run(sandbox, builtin), (Outcome{"", "error: unknown command 'list issues'\n", 2}));
}

}  // namespace
}  // namespace vl::e2e
