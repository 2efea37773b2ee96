// Freeing a generic JSON value without taking memory.
//
// The generic value's own destructor gathers the elements of its arrays and
// objects into a list before it frees them: 16 bytes for each element of its
// largest array, and more for nested ones. It may not fail, so where that
// memory is not there the process ends. A value read from outside may be as
// large as memory allows, and it is freed just when memory has run out, as a
// failed reading or mapping unwinds; it is taken apart this way instead.
#pragma once

#include <nlohmann/json.hpp>

namespace strictjson {

// Empties every array and object in `value`, from the innermost out, and
// frees what they held. Takes no memory, however large or deep the value;
// an array or object is left empty, any other value as it was.
void release(nlohmann::json& value) noexcept;
void release(nlohmann::json::array_t& elements) noexcept;

// Releases the value it names when it leaves its scope, by a return or an
// exception alike. Declared after the value, so that it runs first.
template <class Value>
class ReleaseOnExit {
  public:
    explicit ReleaseOnExit(Value& value) noexcept : value_(value) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { release(value_); }

  private:
    Value& value_;
};

}  // namespace strictjson
