#include "records/writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "strictjson/escapes.h"
#include "unitext/byte_scan.h"
#include "unitext/code_points.h"

namespace vl::records {

namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// Containers nested deeper than this lay their members out on one line: a
// value kept from a file may nest to any depth, and indenting every level
// would make its text grow with the square of its depth.
constexpr std::size_t kIndentedLevels = 128;

// Short escapes by control code; 0 means the \u00xx form.
constexpr std::array<char, 32> kShortEscape = [] {
    std::array<char, 32> letters{};
    for (const strictjson::ShortEscape& escape : strictjson::kShortEscapes)
        if (static_cast<unsigned char>(escape.byte) < letters.size())
            letters[static_cast<unsigned char>(escape.byte)] = escape.letter;
    return letters;
}();

// Bytes a JSON string cannot hold as they are (the quote, the backslash,
// the controls), and the first byte of each non-ASCII character, which must
// be well-formed to be written as it is.
constexpr unitext::StopBytes kAttention{
    .controls = true, .non_ascii = true, .exact = {'"', '\\'}, .exact_count = 2};

// A comma, a line break and the indent of the pretty layout up to 40
// levels deep, cut to what each place needs.
constexpr std::string_view kBreak =
    ",\n                                                                                ";
static_assert(kBreak.size() == 2 + 80);

template <class T>
void append_number(std::string& out, T value) {
    std::array<char, 24> buf;
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    std::size_t pos = unitext::find_stop<kAttention>(text, 0);
    if (pos == text.size()) {
        // Nearly every text: nothing to escape, so the quotes and the text
        // go in with one growth of the buffer.
        const std::size_t had = out.size();
        out.resize_and_overwrite(had + text.size() + 2, [&](char* p, std::size_t) {
            p[had] = '"';
            std::memcpy(p + had + 1, text.data(), text.size());
            p[had + 1 + text.size()] = '"';
            return had + text.size() + 2;
        });
        return;
    }
    out.push_back('"');
    std::size_t plain_from = 0;  // start of the run that needs no attention
    for (; pos < text.size(); pos = unitext::find_stop<kAttention>(text, pos)) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            const std::size_t start = pos;
            if (unitext::next_code_point(text, pos) != unitext::kIllFormed) continue;
            out.append(text.substr(plain_from, start - plain_from));
            out.append(unitext::kReplacementUtf8);
            plain_from = pos;
            continue;
        }
        out.append(text.substr(plain_from, pos - plain_from));
        out.push_back('\\');
        if (c == '"' || c == '\\') {
            out.push_back(static_cast<char>(c));
        } else if (kShortEscape[c] != 0) {
            out.push_back(kShortEscape[c]);
        } else {
            out.append("u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
        plain_from = ++pos;
    }
    out.append(text.substr(plain_from));
    out.push_back('"');
}

template <Layout L>
void JsonWriter<L>::separate(bool comma) {
    const std::size_t from = comma ? 0 : 1;
    if constexpr (L == Layout::kPretty) {
        if (has_member_.size() > kIndentedLevels) {
            if (comma) out_.push_back(',');
            return;
        }
        // A comma, the line break and the indent in one piece where the
        // depth allows, as it does in all but the deepest generic values.
        const std::size_t indent = 2 * has_member_.size();
        if (indent <= kBreak.size() - 2) {
            out_.append(kBreak.data() + from, 2 - from + indent);
            return;
        }
        out_.append(kBreak.data() + from, 2 - from);
        out_.append(indent, ' ');
    } else if (comma) {
        out_.push_back(',');
    }
}

template <Layout L>
void JsonWriter<L>::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_member_.empty()) return;  // the top-level value
    begin_member();
}

template <Layout L>
void JsonWriter<L>::begin_member() {
    const bool comma = has_member_.back();
    has_member_.back() = true;
    separate(comma);
}

template <Layout L>
void JsonWriter<L>::key(std::string_view name) {
    begin_member();
    append_json_string(out_, name);
    end_key();
}

template <Layout L>
void JsonWriter<L>::end_key() {
    out_.append(L == Layout::kPretty ? ": " : ":");
    after_key_ = true;
}

template <Layout L>
void JsonWriter<L>::open(char bracket) {
    before_value();
    out_.push_back(bracket);
    has_member_.push_back(false);
}

template <Layout L>
void JsonWriter<L>::close(char bracket) {
    const bool had_member = has_member_.back();
    has_member_.pop_back();
    if (L == Layout::kPretty && had_member && has_member_.size() < kIndentedLevels) separate(false);
    out_.push_back(bracket);
}

template <Layout L>
void JsonWriter<L>::null() {
    before_value();
    out_.append("null");
}

template <Layout L>
void JsonWriter<L>::boolean(bool value) {
    before_value();
    out_.append(value ? "true" : "false");
}

template <Layout L>
void JsonWriter<L>::integer(std::int64_t value) {
    before_value();
    append_number(out_, value);
}

template <Layout L>
void JsonWriter<L>::unsigned_integer(std::uint64_t value) {
    before_value();
    append_number(out_, value);
}

template <Layout L>
void JsonWriter<L>::floating(double value) {
    before_value();
    // The generic value's own number form: shortest round trip, always with
    // a point or an exponent, and null for what JSON cannot hold.
    out_.append(nlohmann::json(value).dump());
}

template <Layout L>
void JsonWriter<L>::string(std::string_view text) {
    before_value();
    append_json_string(out_, text);
}

template <Layout L>
void JsonWriter<L>::raw_value(const strictjson::RawValue& value) {
    // The strict reading found the tokens; the writer puts back separators
    // and white space of its own around their bytes.
    using Kind = strictjson::RawToken::Kind;
    for (const strictjson::RawToken& token : value.tokens) {
        switch (token.kind) {
            case Kind::BeginObject:
                open('{');
                break;
            case Kind::EndObject:
                close('}');
                break;
            case Kind::BeginArray:
                open('[');
                break;
            case Kind::EndArray:
                close(']');
                break;
            case Kind::Key:
                begin_member();
                out_.append(value.token_text(token));
                end_key();
                break;
            case Kind::Scalar:
                before_value();
                out_.append(value.token_text(token));
                break;
        }
    }
}

template class JsonWriter<Layout::kPretty>;
template class JsonWriter<Layout::kCompact>;

// ---- generic values -----------------------------------------------------

template <Layout L>
void write_value(const nlohmann::json& value, JsonWriter<L>& w) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null:
        case Type::discarded:
            w.null();
            return;
        case Type::boolean:
            w.boolean(value.get_ref<const nlohmann::json::boolean_t&>());
            return;
        case Type::number_integer:
            w.integer(value.get_ref<const nlohmann::json::number_integer_t&>());
            return;
        case Type::number_unsigned:
            w.unsigned_integer(value.get_ref<const nlohmann::json::number_unsigned_t&>());
            return;
        case Type::number_float:
            w.floating(value.get_ref<const nlohmann::json::number_float_t&>());
            return;
        case Type::string:
            w.string(value.get_ref<const nlohmann::json::string_t&>());
            return;
        case Type::binary:
            w.begin_array();
            for (std::uint8_t byte : value.get_ref<const nlohmann::json::binary_t&>())
                w.unsigned_integer(byte);
            w.end_array();
            return;
        case Type::array:
            w.begin_array();
            for (const nlohmann::json& element : value.get_ref<const nlohmann::json::array_t&>()) {
                write_value(element, w);
            }
            w.end_array();
            return;
        case Type::object:
            w.begin_object();
            for (const auto& [name, member] : value.get_ref<const nlohmann::json::object_t&>()) {
                w.key(name);
                write_value(member, w);
            }
            w.end_object();
            return;
    }
    w.null();
}

template void write_value(const nlohmann::json&, PrettyWriter&);
template void write_value(const nlohmann::json&, CompactWriter&);

std::string value_to_pretty_json(const nlohmann::json& value) {
    PrettyWriter w;
    write_value(value, w);
    return std::move(w).take();
}

std::string value_to_compact_json(const nlohmann::json& value) {
    CompactWriter w;
    write_value(value, w);
    return std::move(w).take();
}

namespace {

nlohmann::json field_to_value(const std::string& v) {
    return v;
}
nlohmann::json field_to_value(bool v) {
    return v;
}
nlohmann::json field_to_value(const OptText& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

template <class R>
nlohmann::json records_to_value(const std::vector<R>& records) {
    nlohmann::json array = nlohmann::json::array();
    for (const R& record : records) {
        nlohmann::json object = nlohmann::json::object();
        for_each_field<R>([&](const auto& field) {
            object[std::string(field.name)] = field_to_value(record.*(field.member));
        });
        array.push_back(std::move(object));
    }
    return array;
}

}  // namespace

nlohmann::json teams_to_value(const std::vector<Team>& teams) {
    return records_to_value(teams);
}
nlohmann::json users_to_value(const std::vector<User>& users) {
    return records_to_value(users);
}
nlohmann::json labels_to_value(const std::vector<Label>& labels) {
    return records_to_value(labels);
}
nlohmann::json cycles_to_value(const std::vector<Cycle>& cycles) {
    return records_to_value(cycles);
}

}  // namespace vl::records
