// Reading JSON text: the strict generic reader and the strict record list
// reader against nlohmann's parser, on the same compact list of issues.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/record_shapes.h"
#include "records/strict_reader.h"
#include "records/writer.h"
#include "strictjson/text_reader.h"

namespace {

using vl::records::Issue;

// Builds count issues and writes them with the program's compact list writer, so every reader in
// this file parses exactly the text that writer produces.
std::string issue_list_text(int count) {
    std::vector<Issue> issues;
    issues.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        Issue issue;
        // The index is padded with zeros to twelve digits so every id has the same length. For
        // example, i = 7 gives eleven zeros followed by 7.
        issue.id = "2f0c8a4e-6b1d-4c1e-9a3f-" + std::string(12 - n.size(), '0') + n;
        issue.identifier = "ENG-" + n;
        issue.title = "Fix the \"flaky\" sync of workspace " + n + " after re-auth";
        issue.priority = i % 5;
        issue.url = "https://linear.app/acme/issue/ENG-" + n;
        issue.state_name = "In Progress";
        issue.state_type = "started";
        // An assignee with a two-byte UTF-8 letter is set only when i is not a multiple of three,
        // and a description with newlines and a three-byte character only when i is odd. Some
        // issues therefore lack these fields while others carry escapes and non-ASCII text.
        if (i % 3) issue.assignee_name = "Zo\xC3\xAB Martin";
        issue.team_key = "ENG";
        if (i % 2) issue.description = "Steps:\n1. open\n2. wait \xE2\x80\x94 then retry\n";
        issue.created_at = "2024-03-01T10:15:30.000Z";
        issue.updated_at = "2024-03-02T08:00:00.000Z";
        issues.push_back(std::move(issue));
    }
    return vl::records::list_to_compact_json(issues);
}

// Bytes count the whole text once per iteration, and items count range(0) issues per iteration, so
// the three list readers can be compared directly.
void set_counters(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseJson(benchmark::State& state) {
    const auto text = issue_list_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto value = vl::records::parse_json(text);
        // SkipWithError marks the run as failed instead of reporting the timing of a reader that
        // rejected the text.
        if (!value) state.SkipWithError("parse_json failed");
        benchmark::DoNotOptimize(value);
    }
    set_counters(state, text);
}

void BM_ParseIssueList(benchmark::State& state) {
    const auto text = issue_list_text(static_cast<int>(state.range(0)));
    // The list root is fetched once, outside the loop, so only reading the text into the vector is
    // timed.
    const auto& root = vl::records::list_root<Issue>();
    for (auto _ : state) {
        auto issues = strictjson::read_text_as<std::vector<Issue>>(text, root);
        if (!issues) state.SkipWithError("issue list failed");
        benchmark::DoNotOptimize(issues);
    }
    set_counters(state, text);
}

// nlohmann's parser reads the same text as the baseline the program's two readers are set against.
void BM_NlohmannParse(benchmark::State& state) {
    const auto text = issue_list_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    set_counters(state, text);
}

// The texts a string scan meets: plain ASCII, accented words (a character
// to check every few bytes) and escapes.
enum StringKind { kPlain, kAccented, kEscaped };

// Repeats the unit until the body has at least size bytes, so it can overshoot by part of a unit.
// For example, 40 bytes of the 28-byte plain unit gives 56.
std::string string_body(StringKind kind, std::size_t size) {
    // The escaped unit is a raw string, so its backslashes reach the reader as JSON escape
    // sequences rather than as control bytes.
    const std::string_view unit = kind == kPlain      ? "Crash when the widget opens "
                                  : kind == kAccented ? "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                                        "e "
                                                      : R"(line\n\"quoted\"\ttab )";
    std::string body;
    while (body.size() < size) body += unit;
    return body;
}

// One string of the given kind and byte count (the second argument) read as
// a JSON value: the reader's string scan and its UTF-8 check alone.
void BM_ReadString(benchmark::State& state) {
    // The quotes around the body make the whole text one JSON string value.
    const std::string text =
        "\"" +
        string_body(static_cast<StringKind>(state.range(0)), static_cast<std::size_t>(state.range(1))) + "\"";
    for (auto _ : state) {
        auto value = strictjson::parse_json(text);
        if (!value) state.SkipWithError("parse_json failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// Each of the three kinds runs with a body of at least 40 bytes and at least 65536 bytes.
BENCHMARK(BM_ReadString)->ArgsProduct({{kPlain, kAccented, kEscaped}, {40, 65536}});

// Each reader runs on the same lists of 100 and 10000 issues.
BENCHMARK(BM_ParseJson)->Arg(100)->Arg(10000);
BENCHMARK(BM_NlohmannParse)->Arg(100)->Arg(10000);
BENCHMARK(BM_ParseIssueList)->Arg(100)->Arg(10000);

}  // namespace
