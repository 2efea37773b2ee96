// Loading the alias registry happens on every run before the command line is
// parsed, so it is part of start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "forgiving/aliases_toml.h"

namespace {

namespace fs = std::filesystem;
using vl::forgiving::AliasRegistry;

// Writes a registry with the given number of aliases into a fresh temporary directory when built,
// and deletes that directory when destroyed. Each benchmark can then read and write a real file
// without leaving it behind.
class ScratchRegistry {
  public:
    explicit ScratchRegistry(int aliases) {
        std::string pattern = (fs::temp_directory_path() / "vl-aliases-bench-XXXXXX").string();
        // mkdtemp creates the directory and fills in the XXXXXX of the pattern in place, which is
        // why the pattern is held in a writable std::string.
        dir_ = ::mkdtemp(pattern.data());
        path_ = (dir_ / "aliases.toml").string();
        AliasRegistry registry;
        // The aliases are named a0, a1, a2 and so on, and each maps to the same two words, issue
        // list. An argument of 200 gives a file of 200 entries.
        for (int i = 0; i < aliases; ++i) {
            // Appended: g++ 12 takes `"a" + std::to_string(i)` for an
            // overlapping copy (a false -Wrestrict).
            registry[std::string("a").append(std::to_string(i))] = {"issue", "list"};
        }
        // Aborting here keeps a benchmark from timing the read of a file that was never written.
        if (!vl::forgiving::save_aliases_to(path_, registry)) std::abort();
    }
    ~ScratchRegistry() { fs::remove_all(dir_); }
    const std::string& path() const { return path_; }

  private:
    fs::path dir_;
    std::string path_;
};

// Times the path where the registry file does not exist.
void BM_LoadMissingRegistry(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vl::forgiving::load_aliases_from("/nonexistent/aliases.toml"));
}
BENCHMARK(BM_LoadMissingRegistry);

void BM_LoadRegistry(benchmark::State& state) {
    // The scratch file is written once, outside the loop, so only the load is timed. The arguments
    // 5 and 200 compare a small registry with a large one.
    const ScratchRegistry scratch(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vl::forgiving::load_aliases_from(scratch.path()));
}
BENCHMARK(BM_LoadRegistry)->Arg(5)->Arg(200);

void BM_SaveRegistry(benchmark::State& state) {
    const ScratchRegistry scratch(static_cast<int>(state.range(0)));
    // Each iteration saves the registry it just read back, so the file is rewritten with the same
    // content every time.
    const auto registry = vl::forgiving::load_aliases_from(scratch.path());
    for (auto _ : state) benchmark::DoNotOptimize(vl::forgiving::save_aliases_to(scratch.path(), registry));
}
BENCHMARK(BM_SaveRegistry)->Arg(5);

}  // namespace
