#include "records/placeholders.h"

#include <gtest/gtest.h>

namespace vl::records {
namespace {

TEST(FillPlaceholders, EachHoleTakesTheNextValueAndOnlyTheFormsHolesAreFilled) {
    const struct {
        std::string_view form;
        std::vector<std::string> values;
        std::string filled;
    } cases[] = {
        {"no holes", {}, "no holes"},
        {"no holes", {"dropped"}, "no holes"},
        {"`lc` exited with code {}: {}", {"2", "bad team"}, "`lc` exited with code 2: bad team"},
        {"{}{}", {"a", "b"}, "ab"},
        {"alias added: {}\n", {"g -> issue get"}, "alias added: g -> issue get\n"},
        // A value holding a hole is not filled again.
        {"JSON parse error: {} then {}", {"{}", "x"}, "JSON parse error: {} then x"},
        // Too few values leave the later holes as written.
        {"{} and {}", {"one"}, "one and {}"},
        {"{} and {}", {}, "{} and {}"},
        {"", {"x"}, ""},
        {"{", {"x"}, "{"},
    };
    for (const auto& c : cases) EXPECT_EQ(fill_placeholders(c.form, c.values), c.filled) << c.form;
}

}  // namespace
}  // namespace vl::records
