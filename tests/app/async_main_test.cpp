/*
 * Tests two start-up helpers. takes_help_bypass is checked on word lists, and backend_name on an
 * optional value: it falls back to "graphql" when the value is unset or not UTF-8, and is
 * otherwise returned untouched, even when empty or spaced.
 */
#include "app/async_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::app {
namespace {

TEST(HelpBypass, ExactHelpWordsAnywhereOrADashFirst) {
    struct Case {
        std::vector<std::string> words;
        bool bypass;
    };
    // Only an exact "--help" or "-h", anywhere, or a first word starting with a dash gives true.
    // Case, joined short flags and "=value" all count as other words.
    const Case cases[] = {
        {{}, false},
        {{"iss", "list", "--help"}, true},
        {{"issue", "list", "--team", "-h"}, true},  // also as an option's value
        {{"--format", "json", "iss", "list"}, true},
        {{"-P", "work", "iss"}, true},
        {{"-"}, true},
        {{"", "-x"}, false},
        {{"iss", "-H"}, false},
        {{"iss", "-hv"}, false},
        {{"iss", "--HELP"}, false},
        {{"iss", "--help=x"}, false},
        {{"iss", "list", "--team", "X"}, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make an empty word visible in a failure message.
        for (const auto& word : c.words) shown += "[" + word + "]";
        EXPECT_EQ(takes_help_bypass(c.words), c.bypass) << shown;
    }
}

TEST(BackendName, TheValueAsItIsUnlessUnsetOrNotUtf8) {
    EXPECT_EQ(backend_name(std::nullopt), "graphql");
    EXPECT_EQ(backend_name(""), "");
    EXPECT_EQ(backend_name("lc"), "lc");
    EXPECT_EQ(backend_name(" GraphQL "), " GraphQL ");
    EXPECT_EQ(backend_name("l\xff"), "graphql");
}

}  // namespace
}  // namespace vl::app
