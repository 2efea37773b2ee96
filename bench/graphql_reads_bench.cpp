// The road of one `issue list --limit 50` inside the process: the GraphQL
// answer of 50 issues read and mapped, then rendered in each format, and
// the search and completed filter on top.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "render/issue_output.h"

namespace {

using namespace vl::backend::graphql;
using nlohmann::json;

// The "data" of a ListIssues answer holding `n` issues, every field set.
json issues_data(int n) {
    json nodes = json::array();
    for (int i = 0; i < n; ++i) {
        const std::string identifier = "BRELTAN-" + std::to_string(700 + i);
        nodes.push_back(
            {{"id", "0b7c5d1e-8f2a-4c3b-9d1e-" + std::to_string(100000000000 + i)},
             {"identifier", identifier},
             {"title", "Crash when the \u00fcber-widget opens a second window (#" + std::to_string(i) + ")"},
             {"priority", i % 5},
             {"url", "https://linear.app/breltan/issue/" + identifier},
             {"description", "Steps to reproduce:\n1. open\n2. open again"},
             {"createdAt", "2024-01-01T00:00:00.000Z"},
             {"updatedAt", "2024-01-02T00:00:00.000Z"},
             {"dueDate", nullptr},
             {"state", {{"name", "In Progress"}, {"type", i % 7 == 0 ? "completed" : "started"}}},
             {"assignee", {{"name", "Ann Lee"}}},
             {"team", {{"key", "BRELTAN"}}}});
    }
    return {{"issues", {{"nodes", nodes}, {"pageInfo", {{"hasNextPage", false}, {"endCursor", nullptr}}}}}};
}

// Answers every request with the same body, as fast as memory allows.
class CannedClient final : public HttpClient {
  public:
    explicit CannedClient(std::string body) : body_(std::move(body)) {}
    std::expected<HttpAnswer, HttpFailure> post(const std::string&, const std::vector<HttpHeader>&,
                                                const std::string&) override {
        return HttpAnswer{200, "", {}, body_};
    }

  private:
    std::string body_;
};

std::vector<vl::records::Issue> mapped_issues(int n) {
    const json data = issues_data(n);
    std::vector<vl::records::Issue> issues;
    for (const json& node : data["issues"]["nodes"]) issues.push_back(issue_from_node(node));
    return issues;
}

void BM_ListIssuesFromAnswer(benchmark::State& state) {
    GraphqlBackend backend(std::make_shared<CannedClient>(json{{"data", issues_data(50)}}.dump()), "key");
    vl::backend::IssueListQuery query;
    query.show_completed = state.range(0) == 1;
    if (state.range(0) == 2) query.search = "\u00dcBER-WIDGET";
    for (auto _ : state) benchmark::DoNotOptimize(backend.list_issues(query));
}
// 0: the completed filter only; 1: nothing dropped; 2: a search beyond ASCII too.
BENCHMARK(BM_ListIssuesFromAnswer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_Render50Issues(benchmark::State& state) {
    const auto issues = mapped_issues(50);
    const auto format = static_cast<vl::records::OutputFormat>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vl::render::render_issues(issues, format));
}
// Every output format, in the order of OutputFormat.
BENCHMARK(BM_Render50Issues)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
