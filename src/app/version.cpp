#include "app/version.h"

namespace vl::app {

std::string version_output() {
    std::string text(kProgramName);
    text += ' ';
    text += kProgramVersion;
    text += "\n\n";
    return text;
}

}  // namespace vl::app
