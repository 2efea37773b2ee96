// What the forgiving parse allocates. An alias may stand for as many words
// as its registry holds; they are gathered only while a path can still
// form, so one that runs past every path costs no more however long it is.
#include <gtest/gtest.h>

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "forgiving/canonical_paths.h"
#include "forgiving/parser.h"
#include "support/watched_allocations.h"

namespace vl::forgiving {
namespace {

using Words = std::vector<std::string>;

TEST(ForgivingParseAllocations, AnAliasLongerThanEveryPathCostsTheSameHoweverLong) {
    if (!support::kWatched) GTEST_SKIP() << "the sanitizers' allocator is not counted";
    const auto taken_for = [](std::size_t count) {
        ForgivingParser parser = ForgivingParser::with_paths(canonical_paths());
        parser.aliases.emplace("x", Words(count, "issue"));
        const Words words{"x"};
        std::expected<ParsedCommand, UnknownCommand> parsed;
        const support::Taken taken = support::taken_by([&] { parsed = parser.parse(words); });
        EXPECT_FALSE(parsed.has_value()) << count << " words";
        return taken;
    };
    EXPECT_EQ(taken_for(1'000'000), taken_for(100));
}

}  // namespace
}  // namespace vl::forgiving
