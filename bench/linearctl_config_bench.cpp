// Reading the outside tool's configuration file and writing it again, as
// init and profile changes do: three profiles and a share of members this
// program does not model, which the rewrite keeps.
#include <benchmark/benchmark.h>

#include <string>

#include "records/linearctl_config.h"

namespace {

using namespace vl::records;

// A file of `kept` unknown members at the top, each a small nested value,
// and one in each profile.
std::string make_file(int kept) {
    std::string text = "{\n  \"currentKey\": \"lin_api_top\",\n  \"profiles\": {\n";
    for (int p = 0; p < 3; ++p) {
        text += "    \"profile" + std::to_string(p) + "\": {\"apiKey\": \"lin_api_" + std::to_string(p) +
                "\", \"team\": {\"key\": \"ENG\", \"ids\": [1, 2, 3]}}" + (p < 2 ? ",\n" : "\n");
    }
    text += "  },\n  \"defaultProfile\": \"profile0\"";
    for (int k = 0; k < kept; ++k) {
        text += ",\n  \"setting" + std::to_string(k) +
                "\": {\"enabled\": true, \"label\": \"caf\\u00e9 \\\"quoted\\\"\", \"limits\": [10, 2.5e3, "
                "null]}";
    }
    return text + "\n}\n";
}

void BM_ConfigReadAndRewrite(benchmark::State& state) {
    const std::string file = make_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto config = parse_linearctl_config(file);
        benchmark::DoNotOptimize(write_linearctl_config(*config));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ConfigReadAndRewrite)->Arg(0)->Arg(200);

}  // namespace
