/*
 * Makes a fresh folder with mkdtemp and removes it with all its contents on destruction. Files are
 * written into it with given permission bits.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "support/files.h"

namespace vl::support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in the buffer itself, so afterwards the pattern holds
    // the path that was made.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // Every error is swallowed so that the destructor never throws.
    std::error_code ignored;
    // A test may leave folders it took the rights from behind; open them up first.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Symlinks are skipped so that no folder outside the temporary tree has its rights
        // changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

fs::path TempDir::write(const fs::path& relative, std::string_view content, fs::perms perms) const {
    const fs::path path = path_ / relative;
    fs::create_directories(path.parent_path());
    write_file(path, content);
    // The rights are set after writing, so a read-only mode does not block the write itself.
    fs::permissions(path, perms);
    return path;
}

}  // namespace vl::support
