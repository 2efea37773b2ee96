// Whole-file reads and all-or-nothing file replacement, for small files that
// a user keeps (settings, registries) and must never find half written.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "fileio/system_calls.h"

namespace fileio {

// Failures of reading text that the operating system has no number for.
enum class TextError { NotUtf8 = 1 };
std::error_code make_error_code(TextError error);

// An error as the program words it everywhere: "{} (os error {})" with the
// system's description and number for an operating-system error, and the
// fixed text of the others ("stream did not contain valid UTF-8").
std::string error_text(const std::error_code& error);
std::string error_text(int error_number);

// Every component of `path` but the last, as the file system sees it; none
// for the empty path and the root, the empty path for a bare file name.
// Unlike std::filesystem::path::parent_path, trailing and doubled slashes
// name no empty component ("a//b//" -> "a").
std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path);

// mkdir -p: missing ancestors first, each created with `mode` (before the
// umask); a directory that is already there is fine and keeps its mode.
std::expected<void, std::error_code> create_directories(const std::filesystem::path& path,
                                                        unsigned mode = 0777);

// Creates the file at `path` with `mode` (before the umask) and writes
// `text` into it. Never touches an existing file or follows a link there:
// that fails with EEXIST. A write or close that fails removes the file it
// made, and the call returns that error: the file is whole or not there.
std::expected<void, std::error_code> create_file(const std::filesystem::path& path, std::string_view text,
                                                 unsigned mode);

// The file's whole content.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

// The file's whole content when it is well-formed UTF-8; otherwise the
// operating system's error or TextError::NotUtf8.
std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& path);

// read_text_file, but none when the path's metadata can't be had: no file
// there, or a folder on the way that is missing or can't be searched. A file
// that is there and cannot be read is an error.
std::expected<std::optional<std::string>, std::error_code> read_text_file_if_present(
    const std::filesystem::path& path);

// Whether the user may write the file at `path`, as its permission bits
// say. The owner is held to the owner's write bit, root too: an owner who
// took that bit away asked for the file to be kept as it is, and root's
// power to write anything would otherwise overrule that. Anyone else gets
// the system's own answer (access with the effective ids, ACLs included).
// EACCES when the user may not; no file at `path` is no refusal.
std::expected<void, std::error_code> check_writable(const std::filesystem::path& path);

// Where a write to `path` must go so that a symbolic link there stays a
// link: the file it points to, through any chain of links (a relative
// target taken from the link's folder). `path` itself when it is no link;
// ELOOP past 40 links.
std::expected<std::filesystem::path, std::error_code> resolve_links(const std::filesystem::path& path);

// Where and why a replacement stopped. No temporary file is left behind, and
// the file at the target path is as it was, or, after SyncDirectory, wholly
// the new one.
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
    std::error_code error;  // none where the step has no system error
    std::filesystem::path path;
    bool operator==(const ReplaceError&) const = default;
};

// Replaces the file at `path` with `text`: a temporary file beside it, named
// `prefix`, six random letters or digits and `suffix`, created exclusively
// with mode 0600 and written only through the descriptor that creation gave,
// then synced, renamed over `path`, and the directory synced. Readers see
// the old file or the whole new one, never a part; the new file has mode
// 0600. A link at `path` is replaced by the file; a caller that must keep it
// replaces `resolve_links(path)` instead. `calls` are the system calls it
// makes, but for unlinking a temporary file.
std::expected<void, ReplaceError> replace_file(const std::filesystem::path& path, std::string_view text,
                                               std::string_view prefix, std::string_view suffix,
                                               const SystemCalls& calls = real_system_calls());

}  // namespace fileio

template <>
struct std::is_error_code_enum<fileio::TextError> : std::true_type {};
