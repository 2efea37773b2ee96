// Shared by the fuzz targets: cutting the input bytes into the pieces a
// target feeds on, and the one way a target reports a broken promise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "forgiving/aliases_toml.h"

namespace fuzz {

// libFuzzer keeps the input that made the process abort.
inline void check(bool ok) {
    if (!ok) std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Every piece between separators, empty ones included: argv can hold "".
inline std::vector<std::string> split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos == text.size() || separators.find(text[pos]) != separators.npos) {
            pieces.emplace_back(text.substr(start, pos - start));
            start = pos + 1;
        }
    }
    return pieces;
}

// One alias a line: its name, then its segments, separated by tabs. A later
// line for the same name wins, as in the registry file.
inline vl::forgiving::AliasRegistry registry_from_lines(std::string_view text) {
    vl::forgiving::AliasRegistry registry;
    if (text.empty()) return registry;
    for (const std::string& line : split(text, "\n")) {
        auto fields = split(line, "\t");
        std::string name = std::move(fields.front());
        fields.erase(fields.begin());
        registry.insert_or_assign(std::move(name), std::move(fields));
    }
    return registry;
}

}  // namespace fuzz
