#include "schema/schema_harness.h"

#include <filesystem>

#include "process/child_process.h"
#include "support/temp_dir.h"

namespace vl::testing {

namespace {

namespace fs = std::filesystem;

// The schema is kept outside the repository, beside the checkout (or
// beside a folder of work trees): the nearest ancestor of the source folder
// that holds shared/linear-schema/.
std::optional<fs::path> schema_path() {
    for (fs::path dir = fs::path(VL_SOURCE_DIR); !dir.empty(); dir = dir.parent_path()) {
        fs::path candidate = dir / "shared" / "linear-schema" / "schema.graphql";
        if (fs::exists(candidate)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

}  // namespace

::testing::AssertionResult schema_accepts(const std::vector<std::string>& bodies) {
    if (bodies.empty()) return ::testing::AssertionFailure() << "no requests to check";
    const auto schema = schema_path();
    if (!schema)
        return ::testing::AssertionFailure()
               << "shared/linear-schema/schema.graphql not found above " VL_SOURCE_DIR;
    const fs::path script = fs::path(VL_SOURCE_DIR) / "tests" / "schema" / "validate.mjs";
    if (!fs::exists(script.parent_path() / "node_modules" / "graphql" / "package.json")) {
        return ::testing::AssertionFailure() << "the graphql package is missing: run scripts/setup";
    }
    // The bodies, one a line, in a file removed when the check is done.
    std::string lines;
    for (const auto& body : bodies) lines += body + '\n';
    const support::TempDir folder("vl-schema");
    const fs::path file = folder.write("bodies", lines);
    const auto outcome =
        process::run({.program = "node", .args = {script.string(), schema->string(), file.string()}});
    if (!outcome) {
        return ::testing::AssertionFailure()
               << (outcome.error().not_found ? "node is not on PATH: run scripts/setup"
                                             : outcome.error().message());
    }
    if (!outcome->succeeded()) return ::testing::AssertionFailure() << outcome->out << outcome->err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult schema_accepts(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> bodies;
    bodies.reserve(requests.size());
    for (const auto& request : requests) bodies.push_back(request.body);
    return schema_accepts(bodies);
}

}  // namespace vl::testing
