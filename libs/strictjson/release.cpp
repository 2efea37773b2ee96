#include "strictjson/release.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace strictjson {

namespace {

using Json = nlohmann::json;

bool holds_elements(const Json& value) {
    if (value.is_array()) return !value.get_ref<const Json::array_t&>().empty();
    if (value.is_object()) return !value.get_ref<const Json::object_t&>().empty();
    return false;
}

// The path from the value being released down to the container whose last
// element goes next. It lives on the stack; a value nested deeper than it
// holds keeps only the deeper half of its path, and the walk starts again
// from the top once that half is empty.
constexpr std::size_t kPathLength = 64;

}  // namespace

void release(Json& root) noexcept {
    std::array<Json*, kPathLength> path;
    std::size_t depth = 0;
    while (depth > 0 || holds_elements(root)) {
        if (depth == 0) path[depth++] = &root;
        Json& container = *path[depth - 1];
        Json* last = nullptr;
        if (container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            if (!elements.empty()) last = &elements.back();
        } else if (container.is_object()) {
            auto& members = container.get_ref<Json::object_t&>();
            if (!members.empty()) last = &std::prev(members.end())->second;
        }
        if (last == nullptr) {
            --depth;
            continue;
        }
        if (holds_elements(*last)) {
            if (depth == kPathLength) {
                std::move(path.begin() + kPathLength / 2, path.end(), path.begin());
                depth = kPathLength / 2;
            }
            path[depth++] = last;
            continue;
        }
        // A value with no elements: its own destructor takes no memory.
        if (container.is_array()) {
            container.get_ref<Json::array_t&>().pop_back();
        } else {
            auto& members = container.get_ref<Json::object_t&>();
            members.erase(std::prev(members.end()));
        }
    }
}

void release(Json::array_t& elements) noexcept {
    while (!elements.empty()) {
        release(elements.back());
        elements.pop_back();
    }
}

}  // namespace strictjson
