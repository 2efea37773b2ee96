// The TOML reader's own code, built into the registry fuzz target so that its
// branches feed coverage back too; the executable's copies take precedence
// over the shared library's.
// Built as the shipped library is, without its internal assertions.
#define NDEBUG
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
