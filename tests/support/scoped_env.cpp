/*
 * Sets or unsets one environment variable for the life of a ScopedEnv, and the destructor puts
 * back the earlier value or its absence.
 */
#include "support/scoped_env.h"

#include <stdlib.h>

namespace vl::support {

namespace {

void set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // The old value is copied before set() runs, since the getenv pointer may not survive the
    // change.
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    set(name_, value);
}

ScopedEnv::~ScopedEnv() {
    set(name_, old_);
}

}  // namespace vl::support
