// Rendering of long lists: the table, JSON and NDJSON text of issues, the team
// list as printed (with its compact write and read-back), and JSON-LD.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "records/writer.h"
#include "render/issue_output.h"
#include "render/record_output.h"
#include "render/tables.h"

namespace {

using namespace vl::records;
using namespace vl::render;
using vl::records::OutputFormat;

// Builds n issues that differ only by index, so every row has the same shape. The title carries a
// non-ASCII letter and the description embedded newlines, so renderers that measure width or
// escape text do that work on every row; priority cycles 0 to 4 through i % 5.
std::vector<Issue> make_issues(std::size_t n) {
    std::vector<Issue> issues(n);
    for (std::size_t i = 0; i < n; ++i) {
        Issue& issue = issues[i];
        issue.id = "0b7c5d1e-" + std::to_string(i);
        issue.identifier = "BRELTAN-" + std::to_string(i);
        issue.title = "Crash when the \u00fcber-widget opens a second window (#" + std::to_string(i) + ")";
        issue.priority = static_cast<int>(i % 5);
        issue.url = "https://linear.app/breltan/issue/" + issue.identifier;
        issue.state_name = "In Progress";
        issue.team_key = "BRELTAN";
        issue.description = "Steps to reproduce:\n1. open\n2. open again";
        issue.created_at = "2024-01-01T00:00:00.000Z";
    }
    return issues;
}

std::vector<Team> make_teams(std::size_t n) {
    std::vector<Team> teams(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Brace initialization fills Team's first three members in order; the third string starts
        // with a non-ASCII letter, so width and UTF-8 handling are exercised.
        teams[i] = {"9f1c2b3a-team-" + std::to_string(i), "KEY" + std::to_string(i),
                    "\u00c9quipe " + std::to_string(i)};
    }
    return teams;
}

// Input is built once, outside the timed loop, so only rendering is measured. DoNotOptimize keeps
// the returned text from being discarded, and SetItemsProcessed reports records per second:
// Arg(10000) over 50 iterations counts 500000 items.
void BM_IssuesTable(benchmark::State& state) {
    const auto issues = make_issues(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(render_issues_table(issues));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IssuesTable)->Arg(10000);

void BM_IssuesJson(benchmark::State& state) {
    const auto issues = make_issues(static_cast<std::size_t>(state.range(0)));
    // JSON, NDJSON and JSON-LD share render_issues and differ only in OutputFormat, so their
    // timings compare formats on identical data.
    for (auto _ : state) benchmark::DoNotOptimize(render_issues(issues, OutputFormat::Json));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IssuesJson)->Arg(10000);

void BM_IssuesNdjson(benchmark::State& state) {
    const auto issues = make_issues(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(render_issues(issues, OutputFormat::Ndjson));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IssuesNdjson)->Arg(10000);

void BM_IssuesJsonLd(benchmark::State& state) {
    const auto issues = make_issues(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(render_issues(issues, OutputFormat::JsonLd));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IssuesJsonLd)->Arg(10000);

// The team table alone, and as printed: its texts made well-formed UTF-8,
// then laid out. The difference is the price of the cleaning.
void BM_TeamsTableOnly(benchmark::State& state) {
    const auto teams = make_teams(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(render_teams_table(teams));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TeamsTableOnly)->Arg(10000);

void BM_TeamsListAsPrinted(benchmark::State& state) {
    const auto teams = make_teams(static_cast<std::size_t>(state.range(0)));
    // Uses the same input size as BM_TeamsTableOnly, so the two results can be subtracted
    // directly.
    for (auto _ : state) benchmark::DoNotOptimize(render_list(teams, OutputFormat::Table));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TeamsListAsPrinted)->Arg(10000);

}  // namespace
