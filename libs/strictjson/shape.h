// Record shapes as data: what a strict reader needs to know of a record to
// fill it from JSON text or from a generic JSON value, without knowing the
// record's type. A shape names the record and lists its fields in declared
// order; each field says its JSON key, its kind, what an absent member
// means, and where its storage lives inside the record.
//
// The storage of each kind is fixed, so the readers write through a plain
// pointer: Text std::string, Bool bool, I32 std::int32_t, U8 std::uint8_t,
// U64 std::uint64_t, F64 double, TextList std::vector<std::string>; a
// nullable field holds std::optional of that type. The record kinds reach
// their elements through `add` (see FieldSpec).
//
// A table for a record, and reading it:
//
//   constexpr FieldSpec kProfileFields[] = {
//       member_field<&Profile::api_key>("apiKey", Presence::Optional)};
//   constexpr Shape kProfile{"Profile", kProfileFields};
//   const auto root = root_of<Profile>(&kProfile);
//   auto profile = read_text_as<Profile>(text, root);          // text_reader.h
//   auto again = read_value_as<Profile>(std::move(json), root);  // value_reader.h
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "strictjson/raw_value.h"

namespace strictjson {

enum class Kind : std::uint8_t {
    Text,
    Bool,
    I32,
    U8,
    U64,
    F64,
    TextList,
    Record,      // one nested record
    RecordList,  // std::vector of records
    RecordMap,   // map from text to record; a repeated key keeps its last value
};

// What a member that the JSON leaves out means.
enum class Presence : std::uint8_t {
    Required,   // object form: "missing field"; array form: its element is due
    Optional,   // object form: left as it is; array form: its element is still due
    Defaulted,  // left as it is in both forms, also when an array ends before it
};

struct Shape;

struct FieldSpec {
    std::string_view key;
    Kind kind = Kind::Text;
    Presence presence = Presence::Required;
    bool nullable = false;                  // null leaves the std::optional unset
    void* (*slot)(void* record) = nullptr;  // the field's storage inside its record
    // Record kinds: the element's shape, and how to get a fresh element out
    // of the storage (the record itself, an emplaced optional, a new list
    // element, or the map entry for `key`, reset when it already existed).
    const Shape* shape = nullptr;
    void* (*add)(void* storage, std::string&& key) = nullptr;
};

// A record of at most kMaxFields fields.
inline constexpr std::size_t kMaxFields = 64;
struct Shape {
    std::string_view name;  // "Team": messages say "struct Team"
    std::span<const FieldSpec> fields;
    // Where the text reader keeps the members of the object form under keys
    // the record does not know, in text order (a std::vector<RawMember>
    // inside the record; see kept_members). Without it they are skipped.
    // The value reader has no text to keep and always skips them.
    void* (*others)(void* record) = nullptr;
    // Whether the record may only be written as an object: an array where
    // it stands is then of the wrong type, as it is for readers that give
    // no meaning to a record's position form.
    bool object_form_only = false;
};

// The position of `key` among the shape's fields, compared byte for byte;
// nullopt for a key the record does not know.
std::optional<std::size_t> field_index(const Shape& shape, std::string_view key);

// ---- Building field tables from C++ types -------------------------------

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using type = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using type = T;
};

template <class T>
concept TextMap = requires {
    typename T::mapped_type;
}
&&std::is_same_v<typename T::key_type, std::string>;

template <class T>
constexpr Kind plain_kind() {
    if constexpr (std::is_same_v<T, std::string>)
        return Kind::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return Kind::Bool;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return Kind::I32;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return Kind::U8;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return Kind::U64;
    else if constexpr (std::is_same_v<T, double>)
        return Kind::F64;
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return Kind::TextList;
    else if constexpr (IsVector<T>::value)
        return Kind::RecordList;
    else if constexpr (TextMap<T>)
        return Kind::RecordMap;
    else
        return Kind::Record;
}

template <class T>
void* add_record(void* storage, std::string&&) {
    return storage;
}
template <class T>
void* add_optional(void* storage, std::string&&) {
    return &static_cast<std::optional<T>*>(storage)->emplace();
}
template <class T>
void* add_element(void* storage, std::string&&) {
    return &static_cast<std::vector<T>*>(storage)->emplace_back();
}
template <class M>
void* add_entry(void* storage, std::string&& key) {
    auto& map = *static_cast<M*>(storage);
    return &map.insert_or_assign(std::move(key), typename M::mapped_type{}).first->second;
}

template <class M>
struct MemberOf;
template <class R, class M>
struct MemberOf<M R::*> {
    using Record = R;
    using Type = M;
};

template <auto Member>
void* member_slot(void* record) {
    using Record = typename MemberOf<decltype(Member)>::Record;
    return &(static_cast<Record*>(record)->*Member);
}

inline void* whole(void* target) {
    return target;
}

}  // namespace detail

// The FieldSpec of a field stored as a T (the member's declared type). Record
// kinds need the element's shape.
template <class T>
constexpr FieldSpec field_of(std::string_view key, Presence presence, void* (*slot)(void*),
                             const Shape* shape = nullptr) {
    using Inner = typename std::conditional_t<detail::IsOptional<T>::value, detail::IsOptional<T>,
                                              std::type_identity<T>>::type;
    constexpr bool nullable = detail::IsOptional<T>::value;
    constexpr Kind kind = detail::plain_kind<Inner>();
    FieldSpec spec{key, kind, presence, nullable, slot, shape, nullptr};
    if constexpr (kind == Kind::Record) {
        if constexpr (nullable)
            spec.add = &detail::add_optional<Inner>;
        else
            spec.add = &detail::add_record<Inner>;
    } else if constexpr (kind == Kind::RecordList) {
        static_assert(!nullable, "an optional list of records is not supported");
        spec.add = &detail::add_element<typename detail::IsVector<Inner>::type>;
    } else if constexpr (kind == Kind::RecordMap) {
        static_assert(!nullable, "an optional map of records is not supported");
        spec.add = &detail::add_entry<Inner>;
    }
    return spec;
}

// The FieldSpec of a record member: field_of for &R::member.
template <auto Member>
constexpr FieldSpec member_field(std::string_view key, Presence presence, const Shape* shape = nullptr) {
    using Type = typename detail::MemberOf<decltype(Member)>::Type;
    return field_of<Type>(key, presence, &detail::member_slot<Member>, shape);
}

// The Shape::others of a record that keeps unknown members in &R::member.
template <auto Member>
constexpr auto kept_members() -> void* (*)(void*) {
    static_assert(std::is_same_v<typename detail::MemberOf<decltype(Member)>::Type, std::vector<RawMember>>,
                  "unknown members are kept in a std::vector<RawMember>");
    return &detail::member_slot<Member>;
}

// The FieldSpec of a whole reading target of type T: the root that read_text and
// read_value fill, such as a std::vector<Team> or a single record.
template <class T>
constexpr FieldSpec root_of(const Shape* shape = nullptr) {
    return field_of<T>("", Presence::Required, &detail::whole, shape);
}

}  // namespace strictjson
