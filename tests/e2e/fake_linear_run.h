// Runs of the program against the fake Linear server: a sandbox HOME, the
// server, and the environment that points the GraphQL backend at it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_linear_server.h"

namespace vl::e2e {

class AgainstFakeLinear : public ::testing::Test {
  protected:
    // LINEAR_API_KEY is `key`, or unset when none.
    std::map<std::string, std::optional<std::string>> env(
        std::optional<std::string> key = "lin_api_test") const {
        return {{"LINEAR_API_KEY", std::move(key)}, {"VORREL_LINEAR_GRAPHQL_URL", server_.url()}};
    }
    Outcome run_words(std::vector<std::string> words, std::optional<std::string> key = "lin_api_test") const {
        return run(sandbox_, {.words = std::move(words), .env = env(std::move(key))});
    }

    // Every scripted reply must have been asked for.
    void TearDown() override { EXPECT_THAT(server_.unused(), ::testing::IsEmpty()); }

    Sandbox sandbox_;
    testing::FakeLinearServer server_;
};

}  // namespace vl::e2e
