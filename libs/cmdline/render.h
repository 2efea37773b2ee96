// Help screens, usage lines and usage errors of one command level. The
// parser and the public render_* entries share these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/parser.h"

namespace cmdline {

// Terminal styling, or none.
struct Style {
    bool on = false;
    std::string header(std::string_view text) const { return wrap("\x1b[1m\x1b[4m", text); }
    std::string literal(std::string_view text) const { return wrap("\x1b[1m", text); }
    std::string error(std::string_view text) const { return wrap("\x1b[1m\x1b[31m", text); }
    std::string tip(std::string_view text) const { return wrap("\x1b[32m", text); }

  private:
    std::string wrap(std::string_view start, std::string_view text) const {
        if (!on) return std::string(text);
        return std::string(start) + std::string(text) + "\x1b[0m";
    }
};

// A command as the parser meets it: its definition, the global options it
// receives from above, and the path shown for it ("tool issue list").
struct Level {
    const Command* command = nullptr;
    std::vector<const Arg*> globals;
    std::string path;
};

// The globals that a sub-command of `parent` receives: the parent's own
// globals and those it received, unless the sub-command declares the id.
std::vector<const Arg*> globals_for(const Level& parent, const Command& sub);

// The options of a level in the order they are looked up: own, then globals.
std::vector<const Arg*> options_of(const Level& level);

std::string usage_line(const Level& level, const Style& style);
std::string help_screen(const Level& level, HelpKind kind, const Style& style);

struct UsageError {
    std::string message;
    std::string list_name;
    std::vector<std::string> list;
    std::vector<std::string> tips;
    bool show_usage = true;
};

// "error: ...", list, tips, usage line (of `level` when shown) and the
// pointer to --help.
std::string error_text(const UsageError& error, const Level& level, const Style& style);

}  // namespace cmdline
