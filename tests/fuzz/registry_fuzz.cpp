// Feeds arbitrary bytes to the alias registry loader as the text of an
// aliases.toml, in a directory of this process's own. A file that loads must
// load the same for the forgiving parse and for an update, and the text the
// writer makes of it must load back to the same registry. The bytes are also
// read as a registry of their own (one alias a line, fuzz_input.h), which,
// when it is UTF-8 throughout, must survive writing and loading unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "forgiving/aliases_toml.h"
#include "fuzz_input.h"
#include "unitext/code_points.h"

namespace {

using namespace vl::forgiving;
using fuzz::check;

// A fresh directory under the temporary directory, gone again at exit.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry_fuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir_ = pattern;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string file() const { return (dir_ / "aliases.toml").string(); }

  private:
    std::filesystem::path dir_;
};

void write(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    check(out.good());
}

// What the writer makes of `registry` must load back as `registry`.
void check_round_trip(const std::string& path, const AliasRegistry& registry) {
    write(path, aliases_to_toml(registry));
    const auto again = load_aliases_for_update_from(path);
    check(again && *again == registry);
}

bool all_utf8(const AliasRegistry& registry) {
    for (const auto& [name, segments] : registry) {
        if (!unitext::is_well_formed(name)) return false;
        for (const std::string& segment : segments) {
            if (!unitext::is_well_formed(segment)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::string path = scratch.file();
    const std::string_view text = fuzz::as_text(data, size);

    write(path, text);
    const auto loaded = load_aliases_for_update_from(path);
    const AliasRegistry lenient = load_aliases_from(path);
    if (loaded) {
        check(lenient == *loaded);
        check_round_trip(path, *loaded);
    } else {
        check(lenient.empty() && !loaded.error().message.empty());
    }

    if (const AliasRegistry own = fuzz::registry_from_lines(text); all_utf8(own)) check_round_trip(path, own);
    return 0;
}
