// The program's message forms: fixed texts with a "{}" where each value
// goes, filled in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl::records {

// Each "{}" of `form` takes the next of `values`. Only the form's own holes
// are filled: a value that itself holds "{}" goes in as it stands. A hole
// left without a value stays as written; values beyond the holes are dropped.
std::string fill_placeholders(std::string_view form, const std::vector<std::string>& values);

}  // namespace vl::records
