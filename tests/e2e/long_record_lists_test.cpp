// Lists whose first record is long and the rest short. A list's text takes
// room as it is written, never room for the whole list as if every record
// were as long as the first: in every format each list prints whole with a
// few times the memory its table takes, from either backend.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "e2e/out_of_memory.h"
#include "records/writer.h"
#include "render/tables.h"
#include "support/sample_issue.h"

namespace vl::e2e {
namespace {

constexpr std::size_t kLongBytes = std::size_t{1} << 20;
constexpr std::size_t kShortCount = 10'000;

// The tables of the lists below print from 53 MB of address space up
// through the GraphQL backend and from 40 MB up through lc (the smallest
// `ulimit -v` at which they do); every format must print within 128 MB.
// Room for ten thousand more records as long as the first would take 13 GB.
constexpr std::size_t kAddressSpaceKib = 128 * kMegabyteKib;

// What one format prints for a list.
struct Printed {
    std::string format;
    std::string text;
};

// One long record and kShortCount short ones: the list as each backend
// answers it, and what each format prints of it.
struct LongFirstList {
    std::string what;
    std::vector<std::string> words;
    std::string operation;
    std::string graphql_answer;
    std::string lc_answer;
    std::vector<Printed> printed;
};

template <class R>
std::vector<R> long_first(const R& long_record, const R& short_record) {
    std::vector<R> list(kShortCount + 1, short_record);
    list.front() = long_record;
    return list;
}

// The long node, then the short one kShortCount times, between head and tail.
std::string answer(std::string_view head, const std::string& long_node, const std::string& short_node,
                   std::string_view tail) {
    return repeated(std::string(head) + long_node + ",", short_node, kShortCount, tail);
}

template <class R>
std::string ndjson_of(const std::vector<R>& list) {
    std::string lines;
    for (const R& record : list) lines.append(records::to_compact_json(record)).push_back('\n');
    return lines;
}

LongFirstList team_list() {
    const records::Team short_team{"t", "K", "N"};
    const auto list = long_first(records::Team{"t0", "LONG", std::string(kLongBytes, 'n')}, short_team);
    const std::string long_node = records::to_compact_json(list.front());
    const std::string short_node = records::to_compact_json(short_team);
    const std::string ndjson = ndjson_of(list);
    return {"teams, a long name first",
            {"team", "list", "--limit", "20000"},
            "ListTeams",
            answer(R"({"data":{"teams":{"nodes":[)", long_node, short_node, "]}}}"),
            answer("[", long_node, short_node, "]"),
            {{"table", render::render_teams_table(list) + "\n"},
             {"json", records::list_to_pretty_json(list) + "\n"},
             {"ndjson", ndjson},
             // Teams have no markdown of their own: their NDJSON stands in.
             {"markdown", ndjson + "\n"}}};
}

LongFirstList issue_list() {
    const records::Issue short_issue = support::sample_issue();
    records::Issue long_issue = short_issue;
    long_issue.description = std::string(kLongBytes, 'd');
    const auto list = long_first(long_issue, short_issue);
    return {"issues, a long description first",
            {"issue", "list", "--limit", "20000"},
            "ListIssues",
            answer(R"({"data":{"issues":{"nodes":[)", support::issue_node(long_issue).dump(),
                   support::issue_node(short_issue).dump(), "]}}}"),
            answer("[", records::to_compact_json(long_issue), records::to_compact_json(short_issue), "]"),
            {{"table", render::render_issues_table(list) + "\n"},
             {"json", records::list_to_pretty_json(list) + "\n"},
             {"ndjson", ndjson_of(list)}}};
}

class LongRecordLists : public AgainstFakeLinear {
  protected:
    Outcome run_graphql(const LongFirstList& list, std::vector<std::string> words) {
        server_.script(list.operation, {.status = 200, .reason = "OK", .body = list.graphql_answer});
        return run(sandbox_,
                   {.words = std::move(words), .env = env(), .address_space_kib = kAddressSpaceKib});
    }
    Outcome run_lc(const LongFirstList& list, std::vector<std::string> words) const {
        sandbox_.write("answer.json", list.lc_answer);
        sandbox_.install_tool("lc", "#!/bin/sh\nexec cat \"$HOME/answer.json\"\n");
        return run(sandbox_, {.words = std::move(words),
                              .env = {{"VORREL_LINEAR_BACKEND", "lc"}},
                              .address_space_kib = kAddressSpaceKib});
    }
};

TEST_F(LongRecordLists, PrintWholeInEveryFormatWithAFewTimesWhatTheirTableTakes) {
    SKIP_WHEN_SANITIZED();
    for (const LongFirstList& list : {team_list(), issue_list()}) {
        for (const bool lc : {false, true}) {
            for (const Printed& printed : list.printed) {
                SCOPED_TRACE(list.what + " from " + (lc ? "lc" : "GraphQL") + " as " + printed.format);
                std::vector<std::string> words = list.words;
                words.insert(words.end(), {"--format", printed.format});
                const Outcome got = lc ? run_lc(list, std::move(words)) : run_graphql(list, std::move(words));
                EXPECT_EQ(got.err, "");
                EXPECT_EQ(got.status, 0);
                // Megabytes of text: only the sizes go into the report.
                EXPECT_TRUE(got.out == printed.text) << "standard output of " << got.out.size()
                                                     << " bytes where " << printed.text.size() << " were due";
            }
        }
    }
}

}  // namespace
}  // namespace vl::e2e
