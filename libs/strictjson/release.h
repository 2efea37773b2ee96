// Freeing a generic JSON value without taking memory.
//
// The generic value's own destructor gathers the elements of its arrays and
// objects into a list before it frees them: 16 bytes for each element of its
// largest array, and more for nested ones. It may not fail, so where that
// memory is not there the process ends. A value read from outside may be as
// large as memory allows, and it is freed just when memory has run out, as a
// failed reading or mapping unwinds; it is taken apart this way instead.
//
// What code that holds a value from outside (an answer, lc's output, a
// batch line, a file) keeps to:
// - Never copy it, whole or in part: read it where it stands, through a
//   const reference or a pointer into it. A copy is as large as the value,
//   and one that fails halfway frees its half the way that takes memory.
//   Take a value over by moving it, never by a by-value parameter fed an
//   lvalue, nor by `cond ? *pointer : json()`, which copies.
// - Never assign over it, nor let a container replace it
//   (`insert_or_assign`, `operator[]` then `=`): release it first, then
//   assign.
// - Put the guard where the value is held, declared right after it, so it
//   runs on every way out: `const ReleaseOnExit release_answer(*answer);`
//   beside the holder, and `release(value)` where a value is dropped before
//   its scope ends.
// What still escapes these (a bad_alloc thrown where no catch of the run
// reaches) ends the run with the out-of-memory error rather than an abort;
// that is the last line of defence, not a licence to skip the above.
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
