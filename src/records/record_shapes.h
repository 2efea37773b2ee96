// The strict readers' view of the domain records: each record's shape,
// built from its declared field list, so that field order, keys and
// required-ness live only in records.h.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "records/records.h"
#include "strictjson/shape.h"

namespace vl::records {

template <class R>
const strictjson::Shape& record_shape();

namespace detail {

template <class M>
struct ElementShape {
    static constexpr const strictjson::Shape* get() { return nullptr; }
};
template <class R>
requires kIsRecord<R>
struct ElementShape<std::vector<R>> {
    static const strictjson::Shape* get() { return &record_shape<R>(); }
};

template <class R, std::size_t I>
strictjson::FieldSpec field_spec() {
    constexpr auto field = std::get<I>(Fields<R>::list);
    using Member = std::remove_cvref_t<decltype(std::declval<R&>().*(field.member))>;
    return strictjson::member_field<field.member>(
        field.name, field.required ? strictjson::Presence::Required : strictjson::Presence::Optional,
        ElementShape<Member>::get());
}

template <class R, std::size_t... I>
std::array<strictjson::FieldSpec, sizeof...(I)> field_specs(std::index_sequence<I...>) {
    return {field_spec<R, I>()...};
}

}  // namespace detail

// Built once, on first use.
template <class R>
const strictjson::Shape& record_shape() {
    static const auto fields =
        detail::field_specs<R>(std::make_index_sequence<std::tuple_size_v<decltype(Fields<R>::list)>>{});
    static const strictjson::Shape shape{Fields<R>::kName, fields};
    return shape;
}

// The reading target "a list of R".
template <class R>
const strictjson::FieldSpec& list_root() {
    static const auto root = strictjson::root_of<std::vector<R>>(&record_shape<R>());
    return root;
}

// The reading target "one R".
template <class R>
const strictjson::FieldSpec& record_root() {
    static const auto root = strictjson::root_of<R>(&record_shape<R>());
    return root;
}

}  // namespace vl::records
