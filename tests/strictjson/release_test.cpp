#include "strictjson/release.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "strictjson/text_reader.h"
#include "support/watched_allocations.h"

namespace {

using nlohmann::json;

// The blocks `act` allocates; none are counted under the sanitizers, whose
// allocator is their own.
template <class Act>
std::size_t allocations_of(Act&& act) {
    return vl::support::taken_by(act).blocks;
}
constexpr bool kCounted = vl::support::kWatched;

json teams(std::size_t count) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(
            {{"id", "team-" + std::to_string(i) + "-with-a-long-identifier"}, {"key", "K"}, {"n", i}});
    return {{"data", {{"teams", {{"nodes", std::move(list)}}}}}, {"extensions", {1, 2.5, nullptr, true}}};
}

// `levels` levels of arrays and objects in turn, each with a scalar beside
// the next level, so that every level holds two elements.
json nested(std::size_t levels) {
    json value = "innermost";
    for (std::size_t level = 0; level < levels; ++level) {
        json outer = level % 2 == 0 ? json::array() : json::object();
        if (level % 2 == 0) {
            outer.push_back(1);
            outer.push_back(std::move(value));
        } else {
            outer["a"] = 1;
            outer["b"] = std::move(value);
        }
        value = std::move(outer);
    }
    return value;
}

TEST(Release, EmptiesAnyValueWithoutTakingMemory) {
    const struct {
        const char* what;
        json value;
        json left;
    } cases[] = {
        {"a long list under objects", teams(20'000), json::object()},
        {"objects and arrays nested within the path it keeps", nested(41), json::array()},
        {"nested past the path it keeps, more than once", nested(1'000), json::object()},
        {"an empty array", json::array(), json::array()},
        {"an empty object", json::object(), json::object()},
        {"a string", "stays", "stays"},
        {"a number", 7, 7},
        {"null", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json value = c.value;
        EXPECT_EQ(allocations_of([&] { strictjson::release(value); }), 0u);
        EXPECT_EQ(value, c.left);
    }
}

// What the release saves: the value's own destructor, which may not fail,
// takes memory to free a list, so this test could tell if release did.
TEST(Release, TheValuesOwnDestructorTakesMemory) {
    if (!kCounted) GTEST_SKIP() << "the sanitizers' allocator is not counted";
    auto value = std::make_unique<json>(teams(100));
    EXPECT_GT(allocations_of([&] { value.reset(); }), 0u);
}

TEST(Release, ElementsOfAListAreReleasedAndRemoved) {
    json value = teams(1'000);
    auto& nodes = value["data"]["teams"]["nodes"].get_ref<json::array_t&>();
    EXPECT_EQ(allocations_of([&] { strictjson::release(nodes); }), 0u);
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(value["extensions"], json::array({1, 2.5, nullptr, true}));
}

TEST(Release, TheGuardReleasesOnAReturnAndOnAnException) {
    json returned = teams(50);
    [&] { const strictjson::ReleaseOnExit guard(returned); }();
    EXPECT_EQ(returned, json::object());

    json thrown = teams(50);
    EXPECT_EQ(allocations_of([&] {
                  try {
                      const strictjson::ReleaseOnExit guard(thrown);
                      throw std::bad_alloc();
                  } catch (const std::bad_alloc&) {
                  }
              }),
              0u);
    EXPECT_EQ(thrown, json::object());
}

// A member repeated in a text: its last value wins, and the one it replaces
// is released, not destroyed: the generic way takes a block as large as the
// list, just when memory may have run out, so reading the text twice over
// takes no more than reading the list once.
TEST(Release, AMemberRepeatedInATextReleasesTheValueItReplaces) {
    std::string arrays = "[";
    for (int i = 0; i < 1'000; ++i) arrays.append(i == 0 ? "[1]" : ",[1]");
    arrays.append("]");
    const auto allocations_reading = [](const std::string& text, const json& expected) {
        return allocations_of([&] {
            auto read = strictjson::parse_json(text);
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, expected);
            strictjson::release(*read);
        });
    };
    json once = json::object();
    once["x"] = json::parse(arrays);
    const std::size_t read_once = allocations_reading(R"({"x":)" + arrays + "}", once);
    const std::size_t replaced = allocations_reading(R"({"x":)" + arrays + R"(,"x":1})", json{{"x", 1}});
    if (kCounted) {
        EXPECT_LE(replaced, read_once);
    }
}

}  // namespace
