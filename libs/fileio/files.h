// Whole-file reads and all-or-nothing file replacement, for small files that
// a user keeps (settings, registries) and must never find half written.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// Every component of `path` but the last, as the file system sees it; none
// for the empty path and the root, the empty text for a bare file name.
std::optional<std::string> parent_of(std::string_view path);

// mkdir -p: missing ancestors first, each created with `mode` (before the
// umask); a directory that is already there is fine and keeps its mode. The
// error is an errno value.
std::expected<void, int> create_directories(const std::string& path, unsigned mode = 0777);

// Creates the file at `path` with `mode` (before the umask) and writes
// `text` into it. Never touches an existing file or follows a link there:
// that fails with EEXIST. A failed write leaves the file short.
std::expected<void, int> create_file(const std::string& path, std::string_view text, unsigned mode);

// The file's whole content; the error is an errno value.
std::expected<std::string, int> read_file(const std::string& path);

// Where and why a replacement stopped. The file at the target path is then
// as it was, and no temporary file is left behind.
struct ReplaceError {
    enum class Step {
        NoDirectory,         // the path names no file in a directory ("", "/")
        WorkingDirectory,    // a relative path, and the working directory is unknown
        OpenDirectory,       // `path` is the directory
        TooManyTemporaries,  // every name tried was taken; `path` is the directory
        CreateTemporary,     // `path` is the temporary file
        Write,               // writing or syncing the temporary file
        Rename,              // putting the temporary file in place
        SyncDirectory,       // making the rename durable; the new file is in place
    };
    Step step = Step::Write;
    int error_number = 0;  // errno, 0 where the step has none
    std::string path;
    bool operator==(const ReplaceError&) const = default;
};

// Replaces the file at `path` with `text`: a temporary file beside it, named
// `prefix`, six random letters or digits and `suffix`, created exclusively
// with mode 0600 and written only through the descriptor that creation gave,
// then synced, renamed over `path`, and the directory synced. Readers see
// the old file or the whole new one, never a part; the new file has mode
// 0600; a link at `path` is replaced, not followed.
std::expected<void, ReplaceError> replace_file(std::string_view path, std::string_view text,
                                               std::string_view prefix, std::string_view suffix);

}  // namespace fileio
