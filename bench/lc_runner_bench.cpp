// What an lc run costs the program around lc itself: starting a child and
// draining its pipes, making its output valid and trimmed, and reading a
// list answer into records.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backend/lc/lc_backend.h"
#include "process/child_process.h"
#include "records/forgiving_builders.h"
#include "records/strict_reader.h"

namespace {

namespace lc = vl::backend::lc;

// Builds a team list of count nodes, dumped with two-space indentation, with one newline before
// the text and one after. lc_text is timed on trimming this kind of text.
std::string team_list_text(int count) {
    nlohmann::json nodes = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        // Each team name holds a two-byte UTF-8 letter, so the text is not pure ASCII.
        nodes.push_back({{"id", "team-" + n}, {"key", "T" + n}, {"name", "Team Zo\xC3\xAB " + n}});
    }
    // Appended: g++ 12 takes `"\n" + text` for an overlapping copy (a false
    // -Wrestrict).
    std::string text = "\n";
    text.append(nlohmann::json{{"nodes", nodes}}.dump(2)).push_back('\n');
    return text;
}

void BM_SpawnAndReap(benchmark::State& state) {
    // Runs true, which exits at once, so the figure is mostly the cost of starting and reaping a
    // child.
    const process::Command command{.program = "true"};
    for (auto _ : state) benchmark::DoNotOptimize(process::run(command));
}
BENCHMARK(BM_SpawnAndReap)->Unit(benchmark::kMicrosecond);

void BM_DrainBothPipes(benchmark::State& state) {
    const std::string bytes = std::to_string(state.range(0));
    // The shell writes range(0) zero bytes to stdout in the background and the same count to
    // stderr, so both pipes fill during one run. The bytes processed are therefore twice range(0)
    // per iteration.
    const process::Command command{
        .program = "sh",
        .args = {"-c", "head -c " + bytes + " /dev/zero & head -c " + bytes + " /dev/zero >&2"}};
    for (auto _ : state) benchmark::DoNotOptimize(process::run(command));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_DrainBothPipes)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_LcText(benchmark::State& state) {
    const std::string text = team_list_text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lc::lc_text(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LcText)->Arg(10000);

void BM_ReadTeamList(benchmark::State& state) {
    // lc_text runs once, outside the loop, so only parsing and reading the records are timed.
    // read_records is given both decode_team and forgiving_team.
    const std::string text = lc::lc_text(team_list_text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto value = vl::records::parse_json(text);
        benchmark::DoNotOptimize(
            lc::read_records(*std::move(value), vl::records::decode_team, vl::records::forgiving_team));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadTeamList)->Arg(10000);

}  // namespace
