// Reading lc's answer to "issue list" into issues, once in the record's own
// flat shape (the strict reading takes it) and once in lc's nested shape
// (the strict reading fails first, then the nested one reads it).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backend/lc/issues.h"
#include "backend/lc/lc_backend.h"
#include "records/strict_reader.h"

namespace {

// Writes the answer by hand as a nodes array. Flat nodes use the record's own snake_case names and
// carry a url. Nested nodes put state, assignee and team in objects and use createdAt, with no
// url.
std::string lc_answer(int count, bool nested) {
    std::string text = R"({"nodes":[)";
    for (int i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        if (i > 0) text += ',';
        // Each id is padded with zeros to twelve digits. The description's \n sits inside a raw
        // string, so the JSON text carries an escape sequence for the reader to decode.
        text += R"({"id":"2f0c8a4e-6b1d-4c1e-9a3f-)" + std::string(12 - n.size(), '0') + n +
                R"(","identifier":"ENG-)" + n + R"(","title":"Fix the sync of workspace )" + n +
                R"(","priority":)" + std::to_string(i % 5) + R"(,"description":"Steps:\n1. open\n2. retry",)";
        if (nested) {
            text += R"("state":{"name":"In Progress","type":"started"},"assignee":{"name":"Zoe"},)"
                    R"("team":{"key":"ENG"},"createdAt":"2024-03-01T10:15:30.000Z"})";
        } else {
            text += R"("url":"https://linear.app/acme/issue/ENG-)" + n +
                    R"(","state_name":"In Progress","state_type":"started","assignee_name":"Zoe",)"
                    R"("team_key":"ENG","created_at":"2024-03-01T10:15:30.000Z"})";
        }
    }
    return text + "]}";
}

// Each iteration parses the whole text, then converts every node. The count of nodes read is kept
// so the conversion loop cannot be optimised away.
void read_answer(benchmark::State& state, bool nested) {
    const auto text = lc_answer(static_cast<int>(state.range(0)), nested);
    for (auto _ : state) {
        auto value = vl::records::parse_json(text);
        if (!value) state.SkipWithError("parse_json failed");
        std::size_t read = 0;
        // list_nodes takes the parsed value by move and each node is moved into the conversion, so
        // neither value nor node is used again in the iteration.
        for (auto& node : vl::backend::lc::list_nodes(std::move(*value))) {
            benchmark::DoNotOptimize(vl::backend::lc::issue_from_lc_value(std::move(node)));
            ++read;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LcIssueListFlat(benchmark::State& state) {
    read_answer(state, false);
}
void BM_LcIssueListNested(benchmark::State& state) {
    read_answer(state, true);
}
BENCHMARK(BM_LcIssueListFlat)->Arg(50)->Arg(1000);
BENCHMARK(BM_LcIssueListNested)->Arg(50)->Arg(1000);

// Times estimate_word on five values: a whole number, one decimal, a small fraction, a very large
// number and a fraction with many digits. This is why items count five per iteration.
void BM_EstimateWord(benchmark::State& state) {
    const double values[] = {3, 2.5, 0.1, 1e21, 123456.789};
    for (auto _ : state) {
        for (double value : values) benchmark::DoNotOptimize(vl::backend::lc::estimate_word(value));
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_EstimateWord);

}  // namespace
