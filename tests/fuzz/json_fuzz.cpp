// Feeds arbitrary bytes to the strict readers: the generic value reader,
// the eight record list readers, the nested and numeric kinds through
// IssueDetail and UpdateIssue and, on what parses, the value readers.
// Beyond not crashing and not reading out of bounds, every error must carry
// a position inside the text, and what parses must survive being written
// and read again unchanged. A record that keeps every member it does not
// know must keep each one's value as a text that reads as that value.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "records/record_shapes.h"
#include "records/strict_reader.h"
#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"

namespace {

using namespace vl::records;
using fuzz::check;

template <class T>
void check_text_result(const Read<T>& read, std::string_view text) {
    if (read) return;
    check(read.error().line >= 1);
    check(read.error().column <= text.size());
}

template <class T>
void check_value_result(const Read<T>& read) {
    if (!read) check(read.error().line == 0 && !read.error().message.empty());
}

// A record of no fields that keeps every member.
struct Keeper {
    std::vector<strictjson::RawMember> members;
};
constexpr strictjson::Shape kKeeper{"Keeper", {}, strictjson::kept_members<&Keeper::members>()};

// Each key's last kept value reads as the generic value holds that key.
void check_kept(const Keeper& keeper, const nlohmann::json& value) {
    std::map<std::string, const strictjson::RawValue*> last;
    for (const auto& member : keeper.members) last[member.key] = &member.value;
    check(last.size() == value.size());
    for (const auto& [key, raw] : last) {
        const auto read = parse_json(raw->text);
        check(read && value.contains(key) && *read == value.at(key));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);

    const auto value = parse_json(text);
    check_text_result(value, text);
    if (value) {
        const auto again = parse_json(value->dump());
        check(again && *again == *value);
        check_value_result(decode_team(*value));
        check_value_result(decode_user(*value));
        check_value_result(decode_label(*value));
        check_value_result(decode_attachment(*value));
        check_value_result(decode_project(*value));
        check_value_result(decode_document(*value));
        check_value_result(decode_workflow_state(*value));
        check_value_result(decode_comment_list(*value));
        check_value_result(
            strictjson::read_value_as<UpdateIssue>(nlohmann::json(*value), record_root<UpdateIssue>()));
    }

    check_text_result(parse_team_list(text), text);
    check_text_result(parse_user_list(text), text);
    check_text_result(parse_label_list(text), text);
    check_text_result(parse_cycle_list(text), text);
    check_text_result(parse_document_list(text), text);
    check_text_result(parse_project_list(text), text);
    check_text_result(parse_attachment_list(text), text);
    check_text_result(parse_workflow_state_list(text), text);
    check_text_result(strictjson::read_text_as<IssueDetail>(text, record_root<IssueDetail>()), text);
    check_text_result(strictjson::read_text_as<UpdateIssue>(text, record_root<UpdateIssue>()), text);

    const auto kept = strictjson::read_text_as<Keeper>(text, strictjson::root_of<Keeper>(&kKeeper));
    check_text_result(kept, text);
    if (kept && value && value->is_object()) check_kept(*kept, *value);
    return 0;
}
