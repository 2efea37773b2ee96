// The command line is built and parsed once per run: building the whole
// tree and parsing a typical line must stay a small part of start-up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/command_tree.h"
#include "cmdline/parser.h"

namespace {

const std::vector<std::string> kWords{"issue", "list", "--team", "X", "--limit", "5"};

void BM_BuildTree(benchmark::State& state) {
    for (auto _ : state) {
        cmdline::Command root = vl::cli::cli_command();
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_BuildTree);

void BM_ParseIssueList(benchmark::State& state) {
    const cmdline::Command root = vl::cli::cli_command();
    for (auto _ : state) {
        auto parsed = cmdline::parse(root, kWords, {.display_name = "vorrel-linear"});
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseIssueList);

// What a run pays: a fresh definition, then the parse.
void BM_BuildAndParseIssueList(benchmark::State& state) {
    for (auto _ : state) {
        const cmdline::Command root = vl::cli::cli_command();
        auto parsed = cmdline::parse(root, kWords, {.display_name = "vorrel-linear"});
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_BuildAndParseIssueList);

void BM_RootHelp(benchmark::State& state) {
    const cmdline::Command root = vl::cli::cli_command();
    for (auto _ : state) {
        std::string help = cmdline::render_help(root, {}, cmdline::HelpKind::Long);
        benchmark::DoNotOptimize(help);
    }
}
BENCHMARK(BM_RootHelp);

}  // namespace
