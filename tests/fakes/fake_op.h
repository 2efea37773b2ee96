// The fake `op` (tests/fakes/fake_op/op.cpp), linked into a folder that
// comes first on the program's PATH.
#pragma once

#include <filesystem>

namespace vl::testing {

// Links the fake as `bin`/op. What it prints and how it ends come from the
// run's environment: FAKE_OP_OUT, FAKE_OP_STATUS, FAKE_OP_LOG.
void install_fake_op(const std::filesystem::path& bin);

}  // namespace vl::testing
