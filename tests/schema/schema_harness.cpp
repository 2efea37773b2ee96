/*
 * Finds Linear's schema file and checks recorded GraphQL request bodies against it with node. The
 * lookup uses VL_LINEAR_SCHEMA alone when it is set; otherwise it walks up from the folder above
 * the source directory. SchemaTest::SetUp runs that lookup to skip or fail a test early. Each
 * schema_accepts call runs it again, writes the bodies one per line to a temporary file and runs
 * validate.mjs on schema and file, turning node's outcome into a gtest assertion.
 */
#include "schema/schema_harness.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "process/child_process.h"
#include "support/temp_dir.h"

namespace vl::testing {

namespace {

namespace fs = std::filesystem;

// Holds both the result and every path tried, so messages can say where the file was looked for.
struct SchemaSearch {
    std::optional<fs::path> file;
    // Set when VL_LINEAR_SCHEMA is: then its path is the only place looked.
    bool named = false;
    // The paths in the order they are tried; the first that is a regular file wins.
    std::vector<fs::path> looked;
};

SchemaSearch find_schema() {
    SchemaSearch search;
    // A set variable is the only candidate, even when it names nothing, so a wrong setting is
    // never masked by a file found elsewhere.
    if (const char* named = std::getenv("VL_LINEAR_SCHEMA")) {
        search.named = true;
        search.looked.emplace_back(named);
    } else {
        // Starts above the source directory, so the checkout itself is never searched. From
        // /w/repo it tries /w/shared/linear-schema/schema.graphql, then
        // /shared/linear-schema/schema.graphql.
        for (fs::path dir = fs::path(VL_SOURCE_DIR).parent_path(); !dir.empty(); dir = dir.parent_path()) {
            search.looked.push_back(dir / "shared" / "linear-schema" / "schema.graphql");
            // The root is its own parent, so without this check the loop would never end on an
            // absolute path.
            if (dir == dir.parent_path()) break;
        }
    }
    for (const auto& candidate : search.looked) {
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            search.file = candidate;
            break;
        }
    }
    return search;
}

std::string places(const std::vector<fs::path>& looked) {
    std::string text;
    // Joins the paths with ", ", with no separator before the first.
    for (const auto& candidate : looked) text += (text.empty() ? "" : ", ") + candidate.string();
    return text;
}

}  // namespace

void SchemaTest::SetUp() {
    const SchemaSearch search = find_schema();
    // A found file needs nothing more; the tests run.
    if (search.file) return;
    // FAIL returns from SetUp here, so a named but missing file fails the test instead of skipping
    // it.
    if (search.named) FAIL() << "VL_LINEAR_SCHEMA names " << places(search.looked) << ", which is no file";
    // Without the variable, a missing schema skips the test, listing every place tried.
    GTEST_SKIP() << "Linear's schema not found: VL_LINEAR_SCHEMA is not set, and there is no "
                 << places(search.looked) << "; set VL_LINEAR_SCHEMA to its schema.graphql to run this check";
}

::testing::AssertionResult schema_accepts(const std::vector<std::string>& bodies) {
    // An empty list fails, so a test that recorded nothing cannot pass silently.
    if (bodies.empty()) return ::testing::AssertionFailure() << "no requests to check";
    // Searches again rather than relying on SetUp, so a call from any fixture still finds or
    // reports the file.
    const auto schema = find_schema().file;
    if (!schema) return ::testing::AssertionFailure() << "no schema file";
    const fs::path script = fs::path(VL_SOURCE_DIR) / "tests" / "schema" / "validate.mjs";
    // Checks the package before spawning node, to give a setup hint instead of a module error.
    if (!fs::exists(script.parent_path() / "node_modules" / "graphql" / "package.json")) {
        return ::testing::AssertionFailure() << "the graphql package is missing: run scripts/setup";
    }
    // The bodies, one a line, in a file removed when the check is done.
    std::string lines;
    // One body a line: a body must hold no raw newline, or the validator would read it as two.
    for (const auto& body : bodies) lines += body + '\n';
    // The temporary folder, and the bodies file in it, go away when this scope ends.
    const support::TempDir folder("vl-schema");
    const fs::path file = folder.write("bodies", lines);
    const auto outcome =
        process::run({.program = "node", .args = {script.string(), schema->string(), file.string()}});
    // Failure to start node is told apart from node running and rejecting, with a hint when node
    // is not found.
    if (!outcome) {
        return ::testing::AssertionFailure()
               << (outcome.error().not_found ? "node is not on PATH: run scripts/setup"
                                             : outcome.error().message());
    }
    // A non-zero exit returns node's output and errors as the message; the validator test reads
    // the per-request lines in it.
    if (!outcome->succeeded()) return ::testing::AssertionFailure() << outcome->out << outcome->err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult schema_accepts(const std::vector<RecordedRequest>& requests) {
    // Reduces recorded requests to their bodies and checks them with the overload above.
    std::vector<std::string> bodies;
    bodies.reserve(requests.size());
    for (const auto& request : requests) bodies.push_back(request.body);
    return schema_accepts(bodies);
}

}  // namespace vl::testing
