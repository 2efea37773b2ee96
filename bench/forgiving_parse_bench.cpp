// The forgiving parse runs on every invocation that names a command.
#include <benchmark/benchmark.h>

#include "forgiving/canonical_paths.h"
#include "forgiving/parser.h"

namespace {

using vl::forgiving::ForgivingParser;

// The parser is built once, with the canonical paths and two aliases, so each iteration times only
// parse on the captured words.
void parse_words(benchmark::State& state, std::vector<std::string> words) {
    ForgivingParser parser = ForgivingParser::with_paths(vl::forgiving::canonical_paths());
    parser.aliases = {{"g", {"issue", "get"}}, {"il", {"issue", "list"}}};
    for (auto _ : state) benchmark::DoNotOptimize(parser.parse(words));
}

// In order, the captures cover full command words, shortened command words, the alias g with an
// issue key, and a line whose first word is not a command word.
BENCHMARK_CAPTURE(parse_words, canonical, std::vector<std::string>{"issue", "list", "--team", "BRELTAN"});
BENCHMARK_CAPTURE(parse_words, abbreviated, std::vector<std::string>{"iss", "l", "--team", "BRELTAN"});
BENCHMARK_CAPTURE(parse_words, alias, std::vector<std::string>{"g", "BRELTAN-1"});
BENCHMARK_CAPTURE(parse_words, refused, std::vector<std::string>{"tean", "--limit", "5"});

// Times building the parser from the canonical paths alone, which is the cost parse_words keeps
// outside its loop.
void build_parser(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ForgivingParser::with_paths(vl::forgiving::canonical_paths()));
}
BENCHMARK(build_parser);

}  // namespace
