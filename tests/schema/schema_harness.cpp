#include "schema/schema_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "process/child_process.h"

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

// A file of the bodies, one a line, removed when the check is done.
class BodiesFile {
  public:
    explicit BodiesFile(const std::vector<std::string>& bodies) {
        std::string pattern = (fs::temp_directory_path() / "vl-schema-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        ::close(fd);
        path_ = pattern;
        std::ofstream out(path_, std::ios::binary);
        for (const auto& body : bodies) out << body << '\n';
        ok_ = static_cast<bool>(out);
    }
    ~BodiesFile() {
        if (!path_.empty()) fs::remove(path_);
    }
    BodiesFile(const BodiesFile&) = delete;
    BodiesFile& operator=(const BodiesFile&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool ok_ = false;
};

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
    BodiesFile file(bodies);
    if (!file.ok()) return ::testing::AssertionFailure() << "cannot write the requests to a temporary file";
    const auto outcome =
        process::run({.program = "node", .args = {script.string(), schema->string(), file.path()}});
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
