// The program's name for the strict readers' failure.
#pragma once

#include "strictjson/read_error.h"

namespace vl::records {
using JsonReadError = strictjson::ReadError;
}  // namespace vl::records
