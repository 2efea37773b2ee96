/*
 * Implements the parse result: arguments live in a flat vector searched by id, and the chosen
 * sub-command's result is owned through a unique_ptr, so a Matches is a chain with one link per
 * command level. Copies clone that whole chain. The readers return the first value, all texts or a
 * typed first value, and the builders let the parser find or create entries by id.
 */
#include "cmdline/matches.h"

#include <utility>

namespace cmdline {

// The nested sub-result is cloned recursively, so the copy shares no level with other.
Matches::Matches(const Matches& other)
    : args_(other.args_),
      sub_name_(other.sub_name_),
      sub_(other.sub_ ? std::make_unique<Matches>(*other.sub_) : nullptr) {}

Matches& Matches::operator=(const Matches& other) {
    if (this != &other) {
        // A full copy is built before *this is touched and then move-assigned, so a throwing copy
        // leaves *this as it was.
        Matches copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::optional<Matches::Subcommand> Matches::subcommand() const {
    if (!sub_) return std::nullopt;
    return Subcommand{sub_name_, *sub_};
}

// The search is linear; entry() never adds a second entry with the same id, so the first hit is
// the only one.
const ArgMatch* Matches::find(std::string_view id) const {
    for (const ArgMatch& m : args_) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

bool Matches::given(std::string_view id) const {
    const ArgMatch* m = find(id);
    return m != nullptr && m->source == ValueSource::CommandLine;
}

bool Matches::get_flag(std::string_view id) const {
    const ArgMatch* m = find(id);
    return m != nullptr && m->occurrences > 0;
}

std::optional<std::string> Matches::get_one(std::string_view id) const {
    const ArgMatch* m = find(id);
    // A flag that was given has an entry but no texts, so it also yields nullopt here.
    if (m == nullptr || m->texts.empty()) return std::nullopt;
    return m->texts.front();
}

std::vector<std::string> Matches::get_many(std::string_view id) const {
    const ArgMatch* m = find(id);
    if (m == nullptr) return {};
    return m->texts;
}

namespace {

// No conversion between alternatives is attempted: get_integer on an argument whose parser
// produced a double yields nullopt.
template <class T>
std::optional<T> first_as(const ArgMatch* m) {
    if (m == nullptr || m->values.empty()) return std::nullopt;
    if (const T* v = std::get_if<T>(&m->values.front())) return *v;
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> Matches::get_integer(std::string_view id) const {
    return first_as<std::int64_t>(find(id));
}

std::optional<double> Matches::get_float(std::string_view id) const {
    return first_as<double>(find(id));
}

std::optional<std::size_t> Matches::get_index(std::string_view id) const {
    return first_as<std::size_t>(find(id));
}

// Find-or-append: a new entry starts with zero occurrences and source CommandLine until the caller
// changes them.
ArgMatch& Matches::entry(std::string_view id) {
    for (ArgMatch& m : args_) {
        if (m.id == id) return m;
    }
    ArgMatch& m = args_.emplace_back();
    m.id = std::string(id);
    return m;
}

void Matches::set(ArgMatch match) {
    // The whole entry is replaced in place, so its position in args_ is kept.
    ArgMatch& m = entry(match.id);
    m = std::move(match);
}

void Matches::set_subcommand(std::string name, Matches matches) {
    sub_name_ = std::move(name);
    sub_ = std::make_unique<Matches>(std::move(matches));
}

}  // namespace cmdline
