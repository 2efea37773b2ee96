// The request texts as the operations' tables give them, and a fixture
// that checks them, for the tests of the GraphQL operations.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/graphql/scripted_backend.h"

namespace vl::testing {

// A UUID, which is_uuid takes for an id.
inline constexpr std::string_view kTeamUuid = kSomeUuid;
inline constexpr std::string_view kOtherUuid = "9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d";

// A query text as an operation's table gives it: its lines with their
// indents, the spaces after the last line break, and the length it counts
// (0 where it counts none).
struct StoredText {
    std::vector<std::pair<int, std::string_view>> lines;
    int end_indent = 0;
    std::size_t length = 0;

    // A line break, every line indented and ended with a line break, then
    // `end_indent` spaces.
    std::string text() const {
        std::string text = "\n";
        for (const auto& [indent, line] : lines) text += std::string(indent, ' ') + std::string(line) + "\n";
        return text + std::string(end_indent, ' ');
    }
};

// The ListTeams answer that resolve_team_id reads: BRELTAN is kTeamUuid.
inline nlohmann::json teams_answer() {
    return {{"teams",
             {{"nodes",
               {{{"id", "ffffffff-0000-4000-8000-000000000000"}, {"key", "OTHER"}, {"name", "Other"}},
                {{"id", std::string(kTeamUuid)}, {"key", "BRELTAN"}, {"name", "Breltan"}}}}}}};
}

// The operation tests' fixture: a backend on scripted answers.
class GraphqlOperationTest : public ::testing::Test, protected ScriptedBackend {
  protected:
    // Each request in turn carried its text byte for byte.
    void expect_texts_sent(const std::vector<StoredText>& texts) const {
        ASSERT_EQ(sent(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(query(i), texts[i].text()) << "request " << i;
            if (texts[i].length != 0) {
                EXPECT_EQ(texts[i].text().size(), texts[i].length) << "request " << i;
            }
        }
    }
};

}  // namespace vl::testing
