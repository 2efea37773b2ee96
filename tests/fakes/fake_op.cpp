/*
 * Creates the folder if needed, then links the fake op binary there as op.
 */
#include "fakes/fake_op.h"

namespace vl::testing {

void install_fake_op(const std::filesystem::path& bin) {
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(VL_FAKE_OP_PATH, bin / "op");
}

}  // namespace vl::testing
