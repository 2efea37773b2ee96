// Pretty JSON texts as the output formats print them, each with the line
// break that ends it on standard output.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "records/writer.h"
#include "render/list_room.h"

namespace vl::render {

// Texts here can run to megabytes: the line break goes onto the text in
// place rather than into a copy of it.
inline std::string with_newline(std::string text) {
    text.push_back('\n');
    return text;
}

// A list of records as a pretty JSON array ("[]" when empty) and a newline,
// sized from the records once the first is written.
template <class R>
std::string pretty_list_line(std::span<const R> list) {
    records::PrettyWriter writer;
    writer.begin_array();
    for (const R& record : list) {
        records::write_record(record, writer);
        if (&record == list.data() && list.size() > 1) writer.reserve(list_room(list, writer.text().size()));
    }
    writer.end_array();
    return with_newline(std::move(writer).take());
}

// One record as pretty JSON and a newline.
template <class R>
std::string pretty_record_line(const R& record) {
    return with_newline(records::to_pretty_json(record));
}

// A generic value (a JSON-LD document, a context) as pretty JSON with its
// keys in sorted order, and a newline.
inline std::string pretty_value_line(const nlohmann::json& value) {
    return with_newline(records::value_to_pretty_json(value));
}

}  // namespace vl::render
