#include "records/batch.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fileio/files.h"
#include "records/record_shapes.h"
#include "strictjson/release.h"
#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"
#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::records {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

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
    const strictjson::ReleaseOnExit release_value(*value);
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

std::expected<std::vector<BatchItem>, BackendError> read_update_batch(const ByteSource& read) {
    std::vector<BatchItem> batch;
    // One line is taken as soon as its LF is in, so that a bad line stops the
    // batch before the rest of the input is waited for.
    const auto take = [&batch](std::string_view line, bool ended) -> std::expected<void, BackendError> {
        // Only a line that had its LF may lose its CR.
        if (ended && line.ends_with('\r')) line.remove_suffix(1);
        if (!unitext::is_well_formed(line))
            return std::unexpected(Io{fileio::error_text(fileio::TextError::NotUtf8)});
        if (is_blank(line)) return {};
        auto item = read_line(line);
        if (!item) return std::unexpected(std::move(item.error()));
        batch.push_back(std::move(*item));
        return {};
    };
    std::string pending;
    std::array<char, kReadChunk> buffer;
    for (;;) {
        const auto got = read(buffer);
        if (!got) return std::unexpected(Io::from_errno(got.error().value()));
        if (*got == 0) break;
        // Only the new bytes are searched: a long line read in many chunks
        // is not scanned again for every one of them.
        std::size_t end = pending.size();
        pending.append(buffer.data(), *got);
        std::size_t start = 0;
        while ((end = pending.find('\n', end)) != std::string::npos) {
            if (auto taken = take(std::string_view(pending).substr(start, end - start), true); !taken)
                return std::unexpected(std::move(taken.error()));
            start = ++end;
        }
        pending.erase(0, start);
    }
    if (!pending.empty()) {
        if (auto taken = take(pending, false); !taken) return std::unexpected(std::move(taken.error()));
    }
    return batch;
}

}  // namespace vl::records
