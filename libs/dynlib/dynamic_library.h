// Shared libraries opened at run time rather than linked, so that a run pays
// for loading one only when it first needs it.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace dynlib {

// The functions of one open library, looked up by name.
class Symbols {
  public:
    explicit Symbols(void* handle) : handle_(handle) {}

    // Sets `function` to the symbol `name`; false when the library has none.
    template <class F>
    bool resolve(const char* name, F& function) const {
        void* symbol = find(name);
        if (symbol == nullptr) return false;
        function = reinterpret_cast<F>(symbol);
        return true;
    }

  private:
    void* find(const char* name) const;

    void* handle_;
};

namespace detail {
std::expected<void*, std::string> open(std::string_view library);
// The dynamic loader's account of its last failure.
std::string last_error();
void close(void* handle);
}  // namespace detail

// Opens `library` and has `resolve_all(const Symbols&)` fill in the functions
// the caller needs, returning false when one is missing. The error is the
// dynamic loader's own message. The library stays loaded for the rest of the
// process, as the functions handed out point into it; on a failure it is
// closed again.
template <class ResolveAll>
std::expected<void, std::string> load(std::string_view library, ResolveAll&& resolve_all) {
    auto handle = detail::open(library);
    if (!handle) return std::unexpected(std::move(handle.error()));
    if (!std::forward<ResolveAll>(resolve_all)(Symbols(*handle))) {
        std::string cause = detail::last_error();
        detail::close(*handle);
        return std::unexpected(std::move(cause));
    }
    return {};
}

}  // namespace dynlib
