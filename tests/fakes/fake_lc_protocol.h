// What the fake lc and the tests that script it agree on: where the script
// and the log are named, and how bytes travel through their JSON.
//
// Script (a JSON object): {"answers": [answer, ...]}, each answer
//   {"resource": text, "action": text (absent: any), "call": n (absent: any),
//    "out": hex, "err": hex, "repeat": n, "exit": n, "signal": n}.
// Of the answers whose resource and action match the run's first two words
// and whose call matches how many such runs came before, the most specific
// is taken: one with a call, then one with an action; the first of equals.
// Its standard output and standard error are written `repeat` times each,
// interleaved in small chunks, then the fake exits with `exit`, or is
// ended by `signal` when that is not 0.
//
// Log: one JSON object per run, one line each:
//   {"argv": [hex, ...] (the words after "lc"), "stdin_at_eof": bool,
//    "sigpipe_default": bool}.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vl::testing::fake_lc {

inline constexpr const char* kScriptVariable = "VL_FAKE_LC_SCRIPT";
inline constexpr const char* kLogVariable = "VL_FAKE_LC_LOG";

// The fake's exit status when no answer fits a run.
inline constexpr int kUnscripted = 97;

inline std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

inline std::optional<std::string> from_hex(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace vl::testing::fake_lc
