#include "records/batch.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fileio/files.h"
#include "records/record_shapes.h"
#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"
#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::records {

namespace {

bool is_blank(std::string_view line) {
    return unitext::trim_white_space(line).empty();
}

std::unexpected<BackendError> refuse(std::string text) {
    return std::unexpected(BackendError(Unavailable{std::move(text)}));
}

// The line's issue id: a string under "id" of an object, the empty one included.
const std::string* batch_id(const nlohmann::json& value) {
    if (!value.is_object()) return nullptr;
    const auto& object = value.get_ref<const nlohmann::json::object_t&>();
    const auto found = object.find("id");
    if (found == object.end() || !found->second.is_string()) return nullptr;
    return &found->second.get_ref<const std::string&>();
}

std::expected<BatchItem, BackendError> read_line(std::string_view line) {
    auto value = strictjson::parse_json(line);
    if (!value) return refuse("invalid NDJSON: " + value.error().display());
    const std::string* id = batch_id(*value);
    if (id == nullptr) return refuse("batch record missing id");
    std::string issue_id = *id;
    auto update = decode_update_issue(std::move(*value));
    if (!update) return refuse("invalid batch record: " + update.error().display());
    return BatchItem{std::move(issue_id), std::move(*update)};
}

}  // namespace

std::expected<UpdateIssue, JsonReadError> decode_update_issue(nlohmann::json value) {
    return strictjson::read_value_as<UpdateIssue>(std::move(value), record_root<UpdateIssue>());
}

std::expected<std::vector<BatchItem>, BackendError> read_update_batch(std::istream& input) {
    std::vector<BatchItem> batch;
    std::string line;
    while (std::getline(input, line)) {
        // getline stops at the LF; only a line that had one may lose its CR.
        if (!input.eof() && !line.empty() && line.back() == '\r') line.pop_back();
        if (!unitext::is_well_formed(line))
            return std::unexpected(Io{fileio::error_text(fileio::TextError::NotUtf8)});
        if (is_blank(line)) continue;
        auto item = read_line(line);
        if (!item) return std::unexpected(std::move(item.error()));
        batch.push_back(std::move(*item));
    }
    if (input.bad()) return std::unexpected(Io::from_errno(errno != 0 ? errno : EIO));
    return batch;
}

}  // namespace vl::records
