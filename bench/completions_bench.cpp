// What `completions bash|zsh|fish` spends writing its script, shells often
// running it at every start (eval "$(vorrel-linear completions bash)"). The
// definition is built in each iteration because the program builds it afresh.
#include <benchmark/benchmark.h>

#include "cli/command_tree.h"
#include "cli/completions.h"

namespace {

void BM_CliCommand(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vl::cli::cli_command());
}
BENCHMARK(BM_CliCommand);

void BM_GenerateCompletions(benchmark::State& state) {
    const auto shell = static_cast<vl::cli::Shell>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string script = vl::cli::generate_completions(shell, vl::cli::cli_command());
        bytes = script.size();
        benchmark::DoNotOptimize(script);
    }
    state.counters["script_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GenerateCompletions)->Arg(0)->Arg(1)->Arg(2)->ArgName("bash0_zsh1_fish2");

}  // namespace
