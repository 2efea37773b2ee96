// Running lc and reading its answer.
#include <utility>

#include "backend/lc/lc_backend.h"
#include "records/strict_reader.h"
#include "unitext/text.h"

namespace vl::backend::lc {

process::Command lc_command(const LcBackend& backend, std::vector<std::string> words) {
    // The profile is appended after the words, so the "--json" that run_lc_text adds later follows
    // it, as in "team get ENG --profile work --json".
    process::Command command{.program = "lc", .args = std::move(words)};
    if (backend.profile()) {
        command.args.emplace_back("--profile");
        command.args.push_back(*backend.profile());
    }
    return command;
}

Result<process::Outcome> run_lc_command(const process::Command& command) {
    auto outcome = process::run(command);
    if (outcome) return *std::move(outcome);
    // A missing program becomes LcNotFound, and any other failure becomes Io from its error code;
    // the exit status is never checked here.
    if (outcome.error().not_found) return std::unexpected(records::LcNotFound{});
    return std::unexpected(records::Io::from_errno(outcome.error().error.value()));
}

std::string lc_text(std::string bytes) {
    // In place: output of megabytes is neither copied nor moved unless it
    // needs a replacement or starts with white space.
    unitext::make_valid_utf8(bytes);
    // kept is a view into bytes, so the two offsets below are taken from the same buffer.
    const std::string_view kept = unitext::trim_white_space(bytes);
    // Cutting the tail first keeps kept's start valid for the erase; for example, "  {}\n" becomes
    // "  {}" and then "{}".
    bytes.resize(static_cast<std::size_t>(kept.data() - bytes.data()) + kept.size());
    bytes.erase(0, static_cast<std::size_t>(kept.data() - bytes.data()));
    return bytes;
}

Result<nlohmann::json> run_lc(const LcBackend& backend, std::vector<std::string> words) {
    auto text = run_lc_text(backend, std::move(words));
    if (!text) return std::unexpected(text.error());
    return lc_answer(*text);
}

Result<std::string> run_lc_text(const LcBackend& backend, std::vector<std::string> words) {
    process::Command command = lc_command(backend, std::move(words));
    command.args.emplace_back("--json");
    auto outcome = run_lc_command(command);
    if (!outcome) return std::unexpected(outcome.error());
    if (!outcome->succeeded()) {
        return std::unexpected(
            records::LcFailed{lc_text(std::move(outcome->err)), outcome->exit_code.value_or(-1)});
    }
    return lc_text(std::move(outcome->out));
}

Result<nlohmann::json> lc_answer(std::string_view text) {
    return within_memory([&]() -> Result<nlohmann::json> {
        auto value = records::parse_json(text);
        // A parse failure is carried as JsonParse with the parser's own error.
        if (!value) return std::unexpected(records::JsonParse{std::move(value.error())});
        return *std::move(value);
    });
}

std::vector<nlohmann::json> list_nodes(nlohmann::json value) {
    // What is left of the answer once its elements are out.
    const strictjson::ReleaseOnExit release_value(value);
    if (value.is_null()) return {};
    // The array is moved out of the answer rather than copied.
    if (value.is_array()) return std::move(value.get_ref<nlohmann::json::array_t&>());
    if (value.is_object()) {
        auto& object = value.get_ref<nlohmann::json::object_t&>();
        const auto nodes = object.find("nodes");
        if (nodes != object.end()) {
            // If "nodes" is present but not an array, the result is empty; an object without
            // "nodes" falls through and becomes one element.
            if (!nodes->second.is_array()) return {};
            return std::move(nodes->second.get_ref<nlohmann::json::array_t&>());
        }
    }
    // Scalars and objects without "nodes" become a single element; for example, {"id":"x"} yields
    // one record.
    std::vector<nlohmann::json> one;
    one.push_back(std::move(value));
    return one;
}

void add_flag(std::vector<std::string>& words, std::string_view flag, const OptText& value) {
    // Only an unset value is skipped, so an empty text still adds both the flag and "".
    if (!value) return;
    words.emplace_back(flag);
    words.push_back(*value);
}

void add_switch(std::vector<std::string>& words, std::string_view flag, bool on) {
    if (on) words.emplace_back(flag);
}

void add_limit(std::vector<std::string>& words, std::uint32_t limit) {
    words.emplace_back("--limit");
    // std::to_string gives plain decimal, so 0 becomes "--limit 0".
    words.push_back(std::to_string(limit));
}

}  // namespace vl::backend::lc
