// The program's own share of an issue update and of a batch (building the
// input, the request body, reading the answer) with the network replaced by
// an answer held in memory; and the replay record left after each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "backend/graphql/graphql_backend.h"

namespace {

using namespace vl;
using backend::graphql::HttpAnswer;
using backend::graphql::HttpFailure;
using backend::graphql::HttpHeader;

// One UUID-shaped string serves as the issue id in the held answer and as every id field of the
// change set.
constexpr const char* kUuid = "123e4567-e89b-12d3-a456-426614174000";

// Answers every request with the same update answer.
class HeldAnswer final : public backend::graphql::HttpClient {
  public:
    // The answer body is built once: an issueUpdate result with success set to true and an issue
    // with every field filled, including a 400-character description. Each post then only copies
    // the stored string.
    HeldAnswer() {
        const nlohmann::json issue = {{"id", kUuid},
                                      {"identifier", "ENG-1234"},
                                      {"title", "Make the importer resumable after a dropped connection"},
                                      {"priority", 2},
                                      {"url", "https://linear.app/acme/issue/ENG-1234"},
                                      {"description", std::string(400, 'd')},
                                      {"createdAt", "2026-01-02T03:04:05.000Z"},
                                      {"updatedAt", "2026-01-03T03:04:05.000Z"},
                                      {"dueDate", "2026-02-01"},
                                      {"state", {{"name", "In Progress"}, {"type", "started"}}},
                                      {"assignee", {{"name", "Ann Lee"}}},
                                      {"team", {{"key", "ENG"}}}};
        body_ = nlohmann::json{{"data", {{"issueUpdate", {{"success", true}, {"issue", issue}}}}}}.dump();
    }
    std::expected<HttpAnswer, HttpFailure> post(const std::string&, const std::vector<HttpHeader>&,
                                                const std::string&) override {
        // Every request gets status 200 and the same body, whatever its URL, headers or body, so a
        // batch of a hundred gets a hundred identical answers.
        return HttpAnswer{200, "OK", {}, body_};
    }

  private:
    std::string body_;
};

// Fills every field of UpdateIssue, so the request built from it carries each kind of change.
// Labels holds three ids and description holds 400 characters.
records::UpdateIssue every_change() {
    records::UpdateIssue changes;
    changes.title = "Make the importer resumable";
    changes.state = kUuid;
    changes.assignee = kUuid;
    changes.priority = 2;
    changes.description = std::string(400, 'd');
    changes.labels = std::vector<std::string>{kUuid, kUuid, kUuid};
    changes.project = kUuid;
    changes.cycle = kUuid;
    changes.due_date = "2026-02-01";
    changes.estimate = 3.0;
    changes.parent = kUuid;
    return changes;
}

void BM_UpdateIssue(benchmark::State& state) {
    // The backend and the change set are built once, so each iteration times building the request,
    // the held post and the reading of its answer.
    const backend::graphql::GraphqlBackend graphql(std::make_shared<HeldAnswer>(), "lin_api_key");
    const records::UpdateIssue changes = every_change();
    for (auto _ : state) benchmark::DoNotOptimize(graphql.update_issue("ENG-1234", changes));
}
BENCHMARK(BM_UpdateIssue);

void BM_BatchOfHundred(benchmark::State& state) {
    const backend::graphql::GraphqlBackend graphql(std::make_shared<HeldAnswer>(), "lin_api_key");
    for (auto _ : state) {
        // The hundred pairs are built inside the loop because batch_update_issues receives them by
        // move, which leaves the vector in a moved-from state for the next iteration.
        std::vector<backend::IssueChange> pairs(100, {"ENG-1234", every_change()});
        benchmark::DoNotOptimize(graphql.batch_update_issues(std::move(pairs)));
    }
}
BENCHMARK(BM_BatchOfHundred);

void BM_ReplayRecordWrite(benchmark::State& state) {
    // The replay home is named after the process id, so separate benchmark processes do not share
    // a directory. It is removed once the loop ends.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("replay-bench-" + std::to_string(::getpid()));
    const std::vector<std::string> argv = {"vorrel-linear", "issue", "update", "ENG-1234", "--title", "x"};
    const app::ReplayCommand command{"issue", "update", "ENG-1234", "graphql", argv};
    // The clock starts at midnight of a fixed day and moves forward before each write, so the
    // first record carries one millisecond past midnight.
    auto at = app::ReplayClock(std::chrono::sys_days{std::chrono::year{2026} / 1 / 2});
    for (auto _ : state) {
        // A new millisecond each time, as real runs have; clashes are not the case measured.
        at += std::chrono::milliseconds(1);
        benchmark::DoNotOptimize(app::write_replay_record_at(command, at, home.string()));
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_ReplayRecordWrite);

}  // namespace
