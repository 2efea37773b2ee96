// NDJSON: one compact JSON object per record, a line each.
#pragma once

#include <ranges>
#include <span>
#include <string>

#include "records/records.h"
#include "records/writer.h"
#include "render/list_room.h"

namespace vl::render {

// Yields the compact JSON text of each record in list order, one at a time,
// as the record is reached.
template <class R>
auto json_lines(std::span<const R> records) {
    return records | std::views::transform([](const R& record) { return records::to_compact_json(record); });
}

// The lines of the list joined by "\n", plus one "\n" when the list is not
// empty; the empty text for an empty list.
template <class R>
std::string render_ndjson(std::span<const R> records) {
    // Sized from the records once the first line is in, so that a long list
    // is not copied over and over as the text grows; each line is released
    // as soon as it is in.
    std::string out;
    for (auto&& line : json_lines(records)) {
        if (out.empty()) out.reserve(list_room(records, line.size() + 1));
        out.append(line).push_back('\n');
    }
    return out;
}

}  // namespace vl::render
