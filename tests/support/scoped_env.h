// One environment variable set or unset for the life of the object, and put
// back as it was afterwards, for tests of code that reads the environment
// itself.
#pragma once

#include <optional>
#include <string>

namespace vl::support {

class ScopedEnv {
  public:
    // A value sets the variable; none unsets it.
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace vl::support
