/*
 * For each value, including unset, sets the variable through ScopedEnv and checks that
 * environment_variable gives it back unchanged, with padding spaces and multi-byte text kept, or
 * gives nullopt when unset.
 */
#include "process/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace process {
namespace {

TEST(Environment, GivesTheValueAsItIsAndNoneWhenUnset) {
    constexpr const char* kName = "VL_ENVIRONMENT_TEST_VARIABLE";
    const std::optional<std::string> values[] = {std::nullopt, "", " spaced value ", "caf\xC3\xA9"};
    for (const auto& value : values) {
        const vl::support::ScopedEnv scoped(kName, value);
        EXPECT_EQ(environment_variable(kName), value) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace process
