// Start-up cost of the command line: building the whole definition, and the
// parse entry (which builds it once more) for a typical and a long line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/command_tree.h"
#include "cli/extract.h"

namespace {

void BM_CliCommand(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vl::cli::cli_command());
}
BENCHMARK(BM_CliCommand);

void BM_ParseCliIssueList(benchmark::State& state) {
    const std::vector<std::string> words{"vorrel-linear", "issue",    "list", "--team",
                                         "BRELTAN",       "--format", "json"};
    for (auto _ : state) benchmark::DoNotOptimize(vl::cli::parse_cli(words));
}
BENCHMARK(BM_ParseCliIssueList);

void BM_ParseCliIssueUpdate(benchmark::State& state) {
    const std::vector<std::string> words{
        "vorrel-linear", "issue",  "update",   "BRELTAN-737", "-t",  "New title",    "--state",
        "Done",          "-p",     "2",        "-e",          "2.5", "--if-current", "Backlog",
        "--if-current",  "Triage", "--labels", "docs,ui",     "-P",  "work"};
    for (auto _ : state) benchmark::DoNotOptimize(vl::cli::parse_cli(words));
}
BENCHMARK(BM_ParseCliIssueUpdate);

}  // namespace
