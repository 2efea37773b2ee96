// Changes of the user's files started at the same moment: each run waits
// for the one before it and sees its change, so that none is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ranges>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "support/files.h"

namespace vl::e2e {
namespace {

constexpr int kRuns = 20;

using Words = std::function<std::vector<std::string>(const std::string&)>;

// Starts kRuns runs at once, each from a thread of its own (the harness
// bounds each run's time); run i, with `n` its number, is given `words(n)`
// and must end as `outcome(n)` says.
void run_at_once_ending(const Sandbox& sandbox, const Words& words,
                        const std::function<Outcome(const std::string&)>& outcome) {
    std::vector<Outcome> outcomes(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i)
        threads.emplace_back([&, i] { outcomes[i] = run(sandbox, {.words = words(std::to_string(i))}); });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kRuns; ++i) EXPECT_EQ(outcomes[i], outcome(std::to_string(i)));
}

// Each run must succeed printing `said(n)`.
void run_at_once(const Sandbox& sandbox, const Words& words,
                 const std::function<std::string(const std::string&)>& said) {
    run_at_once_ending(sandbox, words, [&](const std::string& n) { return Outcome{said(n), "", 0}; });
}

// What a listing command prints: each line's first word, and the rest of
// the line without the padding between them.
std::map<std::string, std::string> listed(const Sandbox& sandbox, const std::vector<std::string>& words) {
    const Outcome list = run(sandbox, {.words = words});
    EXPECT_EQ(list.status, 0) << list.err;
    std::map<std::string, std::string> rows;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream line_words(line);
        std::string name;
        line_words >> name;
        std::getline(line_words >> std::ws, rows[name]);
    }
    return rows;
}

std::set<std::string> names_of(const std::map<std::string, std::string>& rows) {
    std::set<std::string> names;
    for (const auto& [name, rest] : rows) names.insert(name);
    return names;
}

// prefix0 to prefix19.
std::set<std::string> numbered(const std::string& prefix) {
    std::set<std::string> names;
    for (int i = 0; i < kRuns; ++i) names.insert(prefix + std::to_string(i));
    return names;
}

TEST(ConcurrentChanges, InitsRunAtOnceKeepEveryProfile) {
    Sandbox sandbox;
    run_at_once(
        sandbox,
        [](const std::string& n) -> std::vector<std::string> {
            return {"init", "--profile", "p" + n, "--api-key", "key-" + n};
        },
        [](const std::string& n) { return "initialized profile: p" + n + "\n"; });

    const auto rows = listed(sandbox, {"profile", "list"});
    EXPECT_EQ(names_of(rows), numbered("p"));
    // The first run to take the lock named the default; the others kept it.
    EXPECT_EQ(std::ranges::count(rows | std::views::values, "[default]"), 1);
    EXPECT_EQ(support::names_in(sandbox.home() / ".linearctl"), std::set<std::string>{"config.json"});
}

TEST(ConcurrentChanges, AliasesAddedAtOnceAreAllKept) {
    Sandbox sandbox;
    run_at_once(
        sandbox,
        [](const std::string& n) -> std::vector<std::string> {
            return {"alias", "add", "a" + n, "issue", "get"};
        },
        [](const std::string& n) { return "alias added: a" + n + " -> issue get\n"; });

    const auto rows = listed(sandbox, {"alias", "list"});
    EXPECT_EQ(names_of(rows), numbered("a"));
    EXPECT_EQ(std::ranges::count(rows | std::views::values, "-> issue get"), kRuns);
    EXPECT_EQ(support::names_in(sandbox.home() / ".vorrel-linear"), std::set<std::string>{"aliases.toml"});
}

// A folder where the lock file belongs: no run can take the lock, so every
// run fails as a failed save does, and the file is as it was. None may
// report a change that the next one then loses.
TEST(ConcurrentChanges, NoRunGoesOnWhenTheLockCantBeHad) {
    Sandbox sandbox;
    const std::string config = R"({"profiles": {"kept": {"apiKey": "K"}}})";
    const std::string registry = "kept = [\"issue\", \"get\"]\n";
    sandbox.write(".linearctl/config.json", config, std::filesystem::perms(0600));
    sandbox.write(".vorrel-linear/aliases.toml", registry);
    std::filesystem::create_directory(sandbox.home() / ".linearctl/config.json.lock");
    std::filesystem::create_directory(sandbox.home() / ".vorrel-linear/aliases.toml.lock");

    run_at_once_ending(
        sandbox,
        [](const std::string& n) -> std::vector<std::string> {
            return {"init", "--profile", "p" + n, "--api-key", "key-" + n};
        },
        [](const std::string&) {
            return Outcome{
                "",
                "error: backend unavailable: io error reading auth source: Is a directory (os error 21)\n",
                6};
        });
    const std::string lock = (sandbox.home() / ".vorrel-linear/aliases.toml.lock").string();
    run_at_once_ending(
        sandbox,
        [](const std::string& n) -> std::vector<std::string> {
            return {"alias", "add", "a" + n, "issue", "get"};
        },
        [&](const std::string&) {
            return Outcome{
                "",
                "error: failed to persist aliases: Is a directory (os error 21) at path \"" + lock + "\"\n",
                1};
        });

    EXPECT_EQ(sandbox.read(".linearctl/config.json"), config);
    EXPECT_EQ(sandbox.read(".vorrel-linear/aliases.toml"), registry);
    EXPECT_EQ(support::names_in(sandbox.home() / ".linearctl"),
              (std::set<std::string>{"config.json", "config.json.lock"}));
    EXPECT_EQ(support::names_in(sandbox.home() / ".vorrel-linear"),
              (std::set<std::string>{"aliases.toml", "aliases.toml.lock"}));
}

}  // namespace
}  // namespace vl::e2e
