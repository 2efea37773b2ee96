// JSON writing of the records, pretty and compact.
//
// The typed writers walk a record's declared field list straight into one
// growing buffer, so members come out in declared order. Generic values
// (nlohmann::json, whose objects sort their keys) go through the same
// writer state and therefore the same layout and escaping; only their key
// order differs. Nothing here can fail: invalid UTF-8 in a text is written
// as U+FFFD rather than passed on or refused.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "strictjson/raw_value.h"

namespace vl::records {

enum class Layout { kPretty, kCompact };

// Writer state: the buffer, and per open container whether it has a member
// yet. The pretty layout indents two spaces per nesting level.
template <Layout L>
class JsonWriter {
  public:
    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Starts an object member; the next value call writes its value.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void integer(std::int64_t value);
    void unsigned_integer(std::uint64_t value);
    void floating(double value);
    void string(std::string_view text);

    // Writes a value kept from a strictly read text in this writer's layout,
    // its keys, strings and numbers exactly as they stood.
    void raw_value(const strictjson::RawValue& value);

    // Room for `size` bytes of text in all, so that writing up to there
    // copies nothing over.
    void reserve(std::size_t size) { out_.reserve(size); }

    const std::string& text() const& { return out_; }
    std::string take() && { return std::move(out_); }

  private:
    void open(char bracket);
    void close(char bracket);
    void before_value();
    void begin_member();
    void end_key();
    // Before a member or element, or a closing bracket: the comma when
    // asked, and in the pretty layout a line break and the current indent.
    void separate(bool comma);

    std::string out_;
    // Per open container, whether it has a member yet (bytes, which are
    // cheaper to read and set than the bits of a vector<bool>).
    std::vector<std::uint8_t> has_member_;
    bool after_key_ = false;
};

using PrettyWriter = JsonWriter<Layout::kPretty>;
using CompactWriter = JsonWriter<Layout::kCompact>;

extern template class JsonWriter<Layout::kPretty>;
extern template class JsonWriter<Layout::kCompact>;

// Appends text as a JSON string: quotes, \" \\ \b \t \n \f \r, \u00xx for
// other control characters, everything else as it stands.
void append_json_string(std::string& out, std::string_view text);

// ---- typed record writing ----------------------------------------------

template <Layout L>
void write_field_value(JsonWriter<L>& w, const std::string& v) {
    w.string(v);
}
template <Layout L>
void write_field_value(JsonWriter<L>& w, bool v) {
    w.boolean(v);
}
template <Layout L>
void write_field_value(JsonWriter<L>& w, std::int32_t v) {
    w.integer(v);
}
template <Layout L>
void write_field_value(JsonWriter<L>& w, double v) {
    w.floating(v);
}
template <Layout L, class T>
void write_field_value(JsonWriter<L>& w, const std::optional<T>& v) {
    if (v) {
        write_field_value(w, *v);
    } else {
        w.null();
    }
}
template <Layout L, class T>
void write_field_value(JsonWriter<L>& w, const std::vector<T>& list);

// Writes one record as an object, every declared field in declared order.
template <class R, Layout L>
requires kIsRecord<R>
void write_record(const R& record, JsonWriter<L>& w) {
    w.begin_object();
    for_each_field<R>([&](const auto& field) {
        w.key(field.name);
        write_field_value(w, record.*(field.member));
    });
    w.end_object();
}

template <Layout L, class R>
requires kIsRecord<R>
void write_field_value(JsonWriter<L>& w, const R& nested) {
    write_record(nested, w);
}

template <Layout L, class T>
void write_field_value(JsonWriter<L>& w, const std::vector<T>& list) {
    w.begin_array();
    for (const T& item : list) write_field_value(w, item);
    w.end_array();
}

template <class R>
requires kIsRecord<R> std::string to_pretty_json(const R& record) {
    PrettyWriter w;
    write_record(record, w);
    return std::move(w).take();
}

template <class R>
requires kIsRecord<R> std::string to_compact_json(const R& record) {
    CompactWriter w;
    write_record(record, w);
    return std::move(w).take();
}

template <class R>
requires kIsRecord<R> std::string list_to_pretty_json(const std::vector<R>& records) {
    PrettyWriter w;
    write_field_value(w, records);
    return std::move(w).take();
}

template <class R>
requires kIsRecord<R> std::string list_to_compact_json(const std::vector<R>& records) {
    CompactWriter w;
    write_field_value(w, records);
    return std::move(w).take();
}

// ---- generic values -----------------------------------------------------

// Writes a generic value with the writers' layout and escaping; objects come
// out in their sorted key order.
template <Layout L>
void write_value(const nlohmann::json& value, JsonWriter<L>& w);

std::string value_to_pretty_json(const nlohmann::json& value);
std::string value_to_compact_json(const nlohmann::json& value);

// A record list as a generic array of objects keyed by field name.
nlohmann::json teams_to_value(const std::vector<Team>& teams);
nlohmann::json users_to_value(const std::vector<User>& users);
nlohmann::json labels_to_value(const std::vector<Label>& labels);
nlohmann::json cycles_to_value(const std::vector<Cycle>& cycles);

}  // namespace vl::records
