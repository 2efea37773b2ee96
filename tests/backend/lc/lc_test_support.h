// What the lc backend's unit tests share: the fake lc first on PATH, and
// backends with each kind of profile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backend/lc/lc_backend.h"
#include "fakes/fake_lc.h"

namespace vl::backend::lc {

using Words = std::vector<std::string>;

// The three kinds of profile and the words each adds before "--json".
struct ProfileCase {
    std::optional<std::string> profile;
    Words words;
};
inline const ProfileCase kProfiles[] = {
    {std::nullopt, {}},
    {"work", {"--profile", "work"}},
    {"", {"--profile", ""}},
};

// `words`, then the profile's words and "--json": what run_lc passes.
inline Words with_tail(Words words, const ProfileCase& profile) {
    words.insert(words.end(), profile.words.begin(), profile.words.end());
    words.emplace_back("--json");
    return words;
}

// One operation called with fixed arguments, and the words it must pass.
struct WordsCase {
    const char* name;
    std::function<bool(const LcBackend&)> run;  // true when the operation succeeded
    Words words;
};

class LcTest : public ::testing::Test {
  protected:
    testing::FakeLc fake;
    testing::FakeLcOnPath on_path{fake};
    LcBackend backend{std::nullopt};

    // The words of the only run so far.
    Words only_run() const {
        const auto runs = fake.args();
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? Words{} : runs.front();
    }

    // Runs every case under each kind of profile, then checks the words of
    // every run, in order.
    void expect_words(std::span<const WordsCase> table) const {
        std::vector<Words> want;
        for (const ProfileCase& profile : kProfiles) {
            const LcBackend with_profile(profile.profile);
            for (const WordsCase& row : table) {
                EXPECT_TRUE(row.run(with_profile)) << row.name;
                want.push_back(with_tail(row.words, profile));
            }
        }
        EXPECT_EQ(fake.args(), want);
    }
};

}  // namespace vl::backend::lc
