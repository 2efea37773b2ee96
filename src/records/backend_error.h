// The one error type of the backends and the commands that call them.
//
// Each variant has exactly one message form and one exit status; both live
// in a single table in backend_error.cpp, so nothing else can decide them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "records/json_read_error.h"

namespace vl::records {

struct LcFailed {
    std::string stderr_text;  // lc's standard error, already decoded and trimmed
    std::int32_t code = 0;    // lc's exit code, -1 when a signal ended it
    bool operator==(const LcFailed&) const = default;
};
struct LcNotFound {
    bool operator==(const LcNotFound&) const = default;
};
struct GraphqlHttp {
    std::string detail;  // the HTTP client's description of the failure
    bool operator==(const GraphqlHttp&) const = default;
};
struct GraphqlErrors {
    std::string text;
    bool operator==(const GraphqlErrors&) const = default;
};
struct RateLimited {
    std::uint64_t retry_after_secs = 0;
    bool operator==(const RateLimited&) const = default;
};
struct NotFound {
    std::string text;
    bool operator==(const NotFound&) const = default;
};
struct AuthMissing {
    bool operator==(const AuthMissing&) const = default;
};
struct JsonParse {
    JsonReadError error;
    bool operator==(const JsonParse&) const = default;
};
struct Io {
    std::string detail;  // the error's own description

    // An operating-system failure, described as "{text} (os error {n})".
    static Io from_errno(int error_number);
    bool operator==(const Io&) const = default;
};
struct Unavailable {
    std::string text;
    bool operator==(const Unavailable&) const = default;
};

class BackendError {
  public:
    // In declared order; the index is the variant's number.
    using Variant = std::variant<LcFailed, LcNotFound, GraphqlHttp, GraphqlErrors, RateLimited, NotFound,
                                 AuthMissing, JsonParse, Io, Unavailable>;

    template <class T>
    requires std::is_constructible_v<Variant, T&&> BackendError(T&& variant)
        : variant_(std::forward<T>(variant)) {}

    // Out of line: with the variant's moves inlined into every
    // `return std::unexpected(std::move(...))`, g++ 12 at -O2 and above
    // loses track of which alternative is live and warns that a moved-from
    // string may be used uninitialized, once per hand-off.
    BackendError(const BackendError&);
    BackendError(BackendError&&) noexcept;
    BackendError& operator=(const BackendError&);
    BackendError& operator=(BackendError&&) noexcept;
    ~BackendError();

    const Variant& variant() const { return variant_; }

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(variant_);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&variant_);
    }

    std::string message() const;
    std::uint8_t exit_code() const;

    bool operator==(const BackendError&) const = default;

  private:
    Variant variant_;
};

}  // namespace vl::records
