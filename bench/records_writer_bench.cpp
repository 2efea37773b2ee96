// Writing record lists, the path every json and ndjson output takes, beside
// the generic value's own dump of the same data.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "records/writer.h"

namespace {

using namespace vl::records;

// Every field is set except assignee_name on odd indices. The title carries quotes and a two-byte
// UTF-8 letter, and the description a newline and a tab, so the writer has escaping and non-ASCII
// to handle.
std::vector<Issue> make_issues(std::size_t count) {
    std::vector<Issue> issues(count);
    for (std::size_t n = 0; n < count; ++n) {
        Issue& i = issues[n];
        i.id = "0b5c1f7e-" + std::to_string(n);
        i.identifier = "ENG-" + std::to_string(n);
        i.title = "Fix the \"flaky\" test in module " + std::to_string(n) + " caf\xC3\xA9";
        i.priority = static_cast<std::int32_t>(n % 5);
        i.url = "https://linear.app/acme/issue/ENG-" + std::to_string(n);
        i.state_name = "In Progress";
        i.state_type = "started";
        if (n % 2 == 0) i.assignee_name = "Ann Example";
        i.team_key = "ENG";
        i.description = "Line one\nLine two\twith a tab";
        i.created_at = "2026-01-02T03:04:05.000Z";
        i.updated_at = "2026-01-03T03:04:05.000Z";
    }
    return issues;
}

// The static list is built on the first call and shared by every benchmark here, so the 10000
// issues are made only once per process.
const std::vector<Issue>& issues() {
    static const std::vector<Issue> list = make_issues(10'000);
    return list;
}

// Turns the issues into a generic value by walking the record's field list. The generic writer and
// nlohmann's dump therefore see the same names and values the record writer writes.
nlohmann::json as_value(const std::vector<Issue>& list) {
    nlohmann::json array = nlohmann::json::array();
    for (const Issue& issue : list) {
        nlohmann::json object = nlohmann::json::object();
        for_each_field<Issue>([&](const auto& field) {
            const auto& v = issue.*(field.member);
            // Optional text becomes either its string or JSON null, so an issue without an
            // assignee still has the key.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, OptText>) {
                object[std::string(field.name)] = v ? nlohmann::json(*v) : nlohmann::json(nullptr);
            } else {
                object[std::string(field.name)] = v;
            }
        });
        array.push_back(std::move(object));
    }
    return array;
}

// One text written as a JSON string, by kind (plain ASCII, accented words,
// text with controls and quotes to escape) and byte count: the writer's
// scan for what needs attention and its copying of the runs between.
void BM_AppendJsonString(benchmark::State& state) {
    // Kind 0 is plain ASCII, 1 is accented words and 2 is text with a newline, quotes and a tab.
    // The string is not raw, so the writer meets real control bytes to escape.
    const std::string_view unit = state.range(0) == 0   ? "Crash when the widget opens "
                                  : state.range(0) == 1 ? "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                                          "e "
                                                        : "line\n\"quoted\"\ttab ";
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(1))) text += unit;
    // The text is cut to exactly range(1) bytes. For example, at 12 bytes the plain unit becomes
    // "Crash when t" and the accented unit ends just after crème.
    text.resize(static_cast<std::size_t>(state.range(1)));
    std::string out;
    for (auto _ : state) {
        // Clearing keeps the buffer's capacity, so after the first iteration the loop times the
        // writing without any growth of out.
        out.clear();
        append_json_string(out, text);
        // Passing data() keeps the append into out from being optimised away.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AppendJsonString)->ArgsProduct({{0, 1, 2}, {12, 40, 65536}});

void BM_IssueListCompact(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(list_to_compact_json(issues()));
    // Items count all 10000 issues once per iteration, so compact and pretty writing can be
    // compared per issue.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(issues().size()));
}
BENCHMARK(BM_IssueListCompact)->Unit(benchmark::kMillisecond);

void BM_IssueListPretty(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(list_to_pretty_json(issues()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(issues().size()));
}
BENCHMARK(BM_IssueListPretty)->Unit(benchmark::kMillisecond);

void BM_GenericValueCompact(benchmark::State& state) {
    // The generic value is built once, before the loop, so only writing it is timed.
    // value_to_compact_json and nlohmann's dump both work from this same value.
    const nlohmann::json value = as_value(issues());
    for (auto _ : state) benchmark::DoNotOptimize(value_to_compact_json(value));
}
BENCHMARK(BM_GenericValueCompact)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpCompact(benchmark::State& state) {
    const nlohmann::json value = as_value(issues());
    for (auto _ : state)
        benchmark::DoNotOptimize(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);

}  // namespace
