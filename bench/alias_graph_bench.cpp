// The knowledge graph is built on every run that reaches the forgiving front
// end, so its building sits on the start-up path of nearly every command.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "forgiving/alias_graph.h"

namespace {

void BM_LoadBuiltInGraphAndResolve(benchmark::State& state) {
    ::unsetenv("VORREL_LINEAR_ALIAS_KG");
    for (auto _ : state) {
        auto graph = vl::forgiving::load_alias_graph();
        benchmark::DoNotOptimize(graph->resolve("show my issues", 0.3, 1.5));
    }
}
BENCHMARK(BM_LoadBuiltInGraphAndResolve)->Unit(benchmark::kMicrosecond);

void BM_ResolveByDescription(benchmark::State& state) {
    ::unsetenv("VORREL_LINEAR_ALIAS_KG");
    const auto graph = vl::forgiving::load_alias_graph();
    for (auto _ : state) benchmark::DoNotOptimize(graph->resolve("dump the jsonld context", 0.3, 1.5));
}
BENCHMARK(BM_ResolveByDescription)->Unit(benchmark::kMicrosecond);

}  // namespace
