// Parsing words against a definition, and the texts that a parse can end
// with: help, long help, version and usage errors. Nothing here prints or
// exits: every outcome other than success is an ExitRequest that the
// program's one exit path prints (stdout flushed) before it ends.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "cmdline/command.h"
#include "cmdline/matches.h"

namespace cmdline {

enum class Stream { Stdout, Stderr };

// How a parse that produced no matches ends the process, with the statuses
// command-line programs use for it.
enum class ExitStatus {
    Success = 0,  // help or version was asked for and printed
    Usage = 2,    // the words were refused
};

// Text to print on a stream, then end the process with the status:
// help and version on stdout with Success, usage errors on stderr with Usage.
struct ExitRequest {
    std::string text;
    Stream stream = Stream::Stderr;
    ExitStatus status = ExitStatus::Usage;
};

struct ParseOptions {
    // The name that usage lines and the missing-sub-command message start
    // with; empty means the root's own name (see display_program_name).
    std::string display_name;
    // Terminal styling per stream; plain text when the stream is no terminal.
    bool stdout_styled = false;
    bool stderr_styled = false;
};

enum class HelpKind { Short, Long };

// Parses `words` (without the program path) against `root`. Global options
// are gathered by id over the chosen path, the deepest level winning, and
// stored at every level of it.
std::expected<Matches, ExitRequest> parse(const Command& root, std::span<const std::string> words,
                                          const ParseOptions& options = {});

// The name to show for a program run through `path`: its last component when
// that is a plain name (a trailing "/" ignored), else `fallback`.
std::string display_program_name(std::string_view path, std::string_view fallback);

// "{root name} {version}\n".
std::string render_version(const Command& root);

// The help screen of the command at `path` (sub-command names below root).
// An unknown name stops the walk at the last command found.
std::string render_help(const Command& root, std::span<const std::string> path, HelpKind kind,
                        const ParseOptions& options = {}, bool styled = false);

// The root's usage line without "Usage: ", e.g. "tool [OPTIONS] <COMMAND>".
std::string render_usage(const Command& root, std::span<const std::string> path,
                         const ParseOptions& options = {});

// A usage error raised after parsing, for a message of the program's own:
// "error: {message}", the root's usage line and the pointer to --help,
// on stderr with status Usage.
ExitRequest message_error(const Command& root, std::string_view message, const ParseOptions& options = {});

// Jaro similarity of two texts, 0.0 to 1.0, counted in code points.
double jaro(std::string_view a, std::string_view b);

}  // namespace cmdline
