// The fixture of the parser and help tests: each test builds the small tree
// it needs on `root`, as a program would declare one, and works on that.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/command.h"

namespace cmdline::testing {

class TreeTest : public ::testing::Test {
  protected:
    // A root with about texts, a version, the given sub-commands and two
    // global options declared after them.
    static Command program(std::vector<Command> commands) {
        Command root = Command("tool")
                           .about("Does things")
                           .long_about("Does things, at length.")
                           .version("1.0.0")
                           .subcommand_required()
                           .help_when_bare();
        for (Command& command : commands) root.subcommand(std::move(command));
        root.arg(Arg::option("format")
                     .global()
                     .value_parser(ValueParser::one_of({"table", "json", "ndjson"}))
                     .help("Output format"))
            .arg(Arg::option("profile").short_name('P').global().help("Profile to use"));
        return root;
    }

    // A command that only holds others.
    static Command group(std::string name) {
        return Command(std::move(name)).about("A group").subcommand_required().help_when_bare();
    }

    Command root{"tool"};
};

}  // namespace cmdline::testing
