// The room a list's JSON text takes at once, sized from the records
// themselves: a long list is then written without being copied over as it
// grows, and no one record's size stands in for all the others'.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "records/records.h"

namespace vl::render {

inline std::size_t weight_of(const std::string& text) {
    return text.size();
}
template <class T>
requires std::is_arithmetic_v<T> std::size_t weight_of(T) {
    return 0;
}
template <class T>
std::size_t weight_of(const std::optional<T>& value) {
    return value ? weight_of(*value) : 0;
}

// The bytes of a record's texts, and for each field its key and the four
// bytes of quotes, colon and comma around it: no layout writes a record in
// fewer bytes, and each writes records of one kind in about the same
// proportion to their weight.
template <class R>
requires records::kIsRecord<R> std::size_t weight_of(const R& record) {
    std::size_t weight = 0;
    records::for_each_field<R>(
        [&](const auto& field) { weight += field.name.size() + 4 + weight_of(record.*(field.member)); });
    return weight;
}

// Room for the text of a whole list, once its first record is written in
// `first_size` bytes: the list's weight in the proportion of that text to
// the first record's weight, and a quarter more for records written in a
// larger one. That proportion is at most the six bytes that an escaped
// control character takes for its one, so the room is never more than a
// few times the text, whatever the mix of long and short records.
template <class R>
std::size_t list_room(std::span<const R> list, std::size_t first_size) {
    std::size_t weight = 0;
    for (const R& record : list) weight += weight_of(record);
    const double room = static_cast<double>(first_size) / static_cast<double>(weight_of(list.front())) *
                        static_cast<double>(weight);
    return static_cast<std::size_t>(room * 1.25);
}

}  // namespace vl::render
