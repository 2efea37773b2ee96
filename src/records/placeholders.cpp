/*
 * Fills holes by searching only the unconsumed rest of the form; for example, "a{}b{}" with x, y,
 * z gives "axby".
 */
#include "records/placeholders.h"

namespace vl::records {

std::string fill_placeholders(std::string_view form, const std::vector<std::string>& values) {
    std::string out;
    for (const std::string& value : values) {
        const std::size_t at = form.find("{}");
        if (at == std::string_view::npos) break;
        out.append(form.substr(0, at)).append(value);
        form.remove_prefix(at + 2);
    }
    return out.append(form);
}

}  // namespace vl::records
