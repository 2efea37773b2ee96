/*
 * Locates, reads and writes the alias registry's TOML file. Reading accepts two shapes: a table
 * whose keys are aliases and whose values are arrays of strings, or an alias list of {name,
 * canonical} tables or [name, canonical] arrays. Writing always produces the table shape with
 * sorted keys, and gives each key and string the plainest TOML quoting that can hold it.
 * load_aliases turns any read error into an empty registry, while the _for_update loaders refuse,
 * so an unreadable file is not overwritten. Saving creates the parent folders, hands the text to
 * fileio::replace_file and maps each failing step to a message.
 */
#include "forgiving/aliases_toml.h"

// toml++'s implementation is built into this, its only reader, rather than
// taken from its shared library, which every run would otherwise load. It
// is built as that library is, without its internal assertions: some of
// them trip on damaged files that it then goes on to refuse properly.
#define TOML_HEADER_ONLY 1
// With this definition an assertion expands to nothing, and its expression is not even evaluated.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "fileio/files.h"
#include "process/environment.h"
#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::forgiving {

namespace {

constexpr std::string_view kPathVariable = "VORREL_LINEAR_ALIASES_PATH";

// ---- small system helpers ---------------------------------------------------

AliasIoError io_error(std::string message) {
    return AliasIoError{std::move(message)};
}

std::string hex_escape(std::string_view prefix, unsigned value, int min_digits, bool upper = false) {
    char digits[16];
    std::snprintf(digits, sizeof digits, upper ? "%0*X" : "%0*x", min_digits, value);
    return std::string(prefix) + digits;
}

// A path between double quotes, readable whatever bytes it holds.
std::string quoted_path(std::string_view path) {
    std::string out = "\"";
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t start = i;
        const unitext::CodePoint c = unitext::next_code_point(path, i);
        // A negative value marks the bytes from start to i as no valid code point; each of those
        // bytes is shown as \xNN.
        if (c < 0) {
            for (std::size_t j = start; j < i; ++j)
                out += hex_escape("\\x", static_cast<unsigned char>(path[j]), 2);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            unitext::append_code_point_escape(out, c);
        } else {
            // A printable code point is copied as its original bytes, so valid non-ASCII text
            // stays readable.
            out.append(path.substr(start, i - start));
        }
    }
    return out + "\"";
}

AliasIoError at_path(std::string_view what, std::string_view path) {
    return io_error(std::string(what) + " at path " + quoted_path(path));
}

// ---- reading ---------------------------------------------------------------

std::optional<std::vector<std::string>> strings_of(const toml::array& array) {
    std::vector<std::string> strings;
    strings.reserve(array.size());
    for (const auto& element : array) {
        const auto* text = element.as_string();
        // One non-string element rejects the whole array, not just that element.
        if (text == nullptr) return std::nullopt;
        strings.push_back(text->get());
    }
    return strings;
}

// Every top-level key an alias, every value an array of strings.
std::optional<AliasRegistry> read_map_form(const toml::table& document) {
    AliasRegistry registry;
    for (const auto& [key, value] : document) {
        const auto* array = value.as_array();
        // Any value that is not an array means the file is not in the table shape, and the caller
        // then tries the list shape.
        if (array == nullptr) return std::nullopt;
        auto segments = strings_of(*array);
        if (!segments) return std::nullopt;
        registry.emplace(std::string(key.str()), std::move(*segments));
    }
    return registry;
}

// alias = [ {name, canonical} or [name, canonical, ...], ... ]; later entries win.
std::optional<AliasRegistry> read_entry_list_form(const toml::table& document) {
    // Only an array under the key "alias" qualifies; other top-level keys are ignored.
    const auto* entries = document.get_as<toml::array>("alias");
    if (entries == nullptr) return std::nullopt;
    AliasRegistry registry;
    for (const auto& entry : *entries) {
        const toml::value<std::string>* name = nullptr;
        const toml::array* canonical = nullptr;
        if (const auto* table = entry.as_table()) {
            name = table->get_as<std::string>("name");
            canonical = table->get_as<toml::array>("canonical");
        } else if (const auto* pair = entry.as_array(); pair != nullptr && pair->size() >= 2) {
            name = (*pair)[0].as_string();
            canonical = (*pair)[1].as_array();
        }
        // An entry of any other shape, or with a missing or wrongly typed field, rejects the whole
        // file.
        if (name == nullptr || canonical == nullptr) return std::nullopt;
        auto segments = strings_of(*canonical);
        if (!segments) return std::nullopt;
        // A repeated name keeps the canonical of its last entry.
        registry.insert_or_assign(name->get(), std::move(*segments));
    }
    return registry;
}

// The registry in the file, the empty one when there is no file, or why a
// file that is there did not load. A path whose metadata can't be had (a
// name too long, a folder that can't be searched) holds nothing to lose:
// saving there goes ahead and meets the operating system's own error.
// Running out of memory on a file of any size is a failed read like any other.
std::expected<AliasRegistry, std::string> read_registry(const std::string& path) try {
    // The outer failure is a read error; an empty inner optional means the file is absent.
    auto text = fileio::read_text_file_if_present(path);
    if (!text) return std::unexpected(fileio::error_text(text.error()));
    if (!*text) return AliasRegistry{};

    toml::table document;
    try {
        document = toml::parse(**text);
    } catch (const toml::parse_error& error) {
        // A position is reported as the start of the failing source region.
        const auto& where = error.source().begin;
        return std::unexpected("not valid TOML: " + std::string(error.description()) + " (line " +
                               std::to_string(where.line) + ", column " + std::to_string(where.column) + ")");
    }
    // An empty table result falls through to the list shape. A file whose only key, alias, holds
    // plain strings reads as the table shape, with "alias" as the alias name.
    if (auto registry = read_map_form(document); registry && !registry->empty()) return std::move(*registry);
    if (auto registry = read_entry_list_form(document)) return std::move(*registry);
    // A file without keys is what saving the empty registry leaves behind.
    if (document.empty()) return AliasRegistry{};
    return std::unexpected("neither a table of aliases nor a list of [[alias]] entries");
} catch (const std::bad_alloc&) {
    return std::unexpected(fileio::error_text(ENOMEM));
}

// ---- writing ----------------------------------------------------------------

bool is_bare_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// TOML forbids these raw in every string but the multi-line ones, which take
// a line feed; the tab is allowed everywhere.
bool is_control(char c, bool line_feed_allowed) {
    const auto code = static_cast<unsigned char>(c);
    // A tab never counts as a control character, and a line feed counts as one only when
    // multi-line text is not allowed.
    if (code == '\t' || (line_feed_allowed && code == '\n')) return false;
    return code < 0x20 || code == 0x7f;
}

bool has_control(std::string_view text, bool line_feed_allowed) {
    return std::ranges::any_of(text, [&](char c) { return is_control(c, line_feed_allowed); });
}

bool holds(std::string_view text, std::string_view what) {
    return text.find_first_of(what) != text.npos;
}

// The body of a basic string; a multi-line one keeps its line feeds and
// escapes only the quote that would close it.
std::string escaped(std::string_view text, bool multi_line) {
    std::string out;
    int quote_run = 0;
    for (const char c : text) {
        // run is the number of raw quotes just before c; every other character resets it to zero.
        const int run = std::exchange(quote_run, 0);
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += multi_line ? "\n" : "\\n";
                break;
            case '"':
                // At most two raw quotes in a row are kept, so a closing """ never appears. Four
                // quotes in a row become ""\"".
                if (multi_line && run < 2) {
                    out += '"';
                    quote_run = run + 1;
                } else {
                    out += "\\\"";
                }
                break;
            default:
                if (is_control(c, false)) {
                    out += hex_escape("\\u", static_cast<unsigned char>(c), 4, true);
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string enclosed(std::string_view delimiter, std::string_view body, bool opening_line_feed = false) {
    std::string out(delimiter);
    // TOML drops a line feed that directly follows an opening multi-line delimiter, so adding one
    // keeps the value's own first character intact.
    if (opening_line_feed) out += '\n';
    out += body;
    out += delimiter;
    return out;
}

std::string array_text(const std::vector<std::string>& segments) {
    if (segments.empty()) return "[]";
    // Appended piece by piece: g++ 12 misreads `"[" + s + "]"` as an
    // overlapping copy and warns (-Wrestrict) in optimised builds.
    std::string out = "[";
    // A single segment stays on one line, as ["status"]; two or more segments go one per line,
    // each with a trailing comma.
    if (segments.size() == 1) {
        out += toml_string(segments.front());
    } else {
        out += '\n';
        for (const auto& segment : segments) {
            out += "    ";
            out += toml_string(segment);
            out += ",\n";
        }
    }
    out += ']';
    return out;
}

}  // namespace

std::string toml_key(std::string_view name) {
    // A key is bare only when it is non-empty and every byte is A-Z, a-z, 0-9, _ or -. For
    // example, "st" stays bare.
    if (!name.empty() && std::ranges::all_of(name, is_bare_key_char)) return std::string(name);
    if (!has_control(name, false)) {
        // A key without controls is quoted raw: in double quotes if it holds no quote or
        // backslash, otherwise in single quotes if it holds no apostrophe. "my alias" becomes
        // "\"my alias\"".
        if (!holds(name, "\\\"")) return enclosed("\"", name);
        if (!holds(name, "'")) return enclosed("'", name);
    }
    return enclosed("\"", escaped(name, false));
}

std::string toml_string(std::string_view value) {
    const bool line_feed = holds(value, "\n");
    if (!has_control(value, true)) {
        // The forms are tried from plainest to most escaped: say "hi" fails the first test and
        // becomes 'say "hi"'.
        if (!line_feed && !holds(value, "\"\\")) return enclosed("\"", value);
        if (!line_feed && !holds(value, "'")) return enclosed("'", value);
        // Reached without a line feed only when the value holds both a double-quote character or
        // backslash and an apostrophe.
        if (!holds(value, "\\") && !value.contains("\"\"\"")) return enclosed("\"\"\"", value, line_feed);
        if (!value.contains("'''")) return enclosed("'''", value, line_feed);
    }
    // Controls, or every raw delimiter being taken, leave only the escaped forms: multi-line when
    // there is a line feed, otherwise a single-line basic string.
    if (line_feed) return enclosed("\"\"\"", escaped(value, true), true);
    return enclosed("\"", escaped(value, false));
}

std::string aliases_to_toml(const AliasRegistry& registry) {
    // The map has no order of its own; sorting keeps saved files stable.
    std::vector<const AliasRegistry::value_type*> entries;
    entries.reserve(registry.size());
    for (const auto& entry : registry) entries.push_back(&entry);
    // Keys are ordered by std::string comparison, which is byte order.
    std::ranges::sort(entries, {}, [](const auto* entry) -> const std::string& { return entry->first; });
    std::string text;
    for (const auto* entry : entries)
        text += toml_key(entry->first) + " = " + array_text(entry->second) + "\n";
    return text;
}

std::optional<std::string> aliases_path() {
    // When this variable yields a value, it names the file itself and not a folder.
    if (auto path = process::environment_variable(kPathVariable)) return path;
    auto home = process::environment_variable("HOME");
    if (!home) return std::nullopt;
    // Example: HOME=/home/u gives /home/u/.vorrel-linear/aliases.toml; an empty HOME gives the
    // relative path .vorrel-linear/aliases.toml.
    if (!home->empty() && !home->ends_with('/')) *home += '/';
    return *home + ".vorrel-linear/aliases.toml";
}

AliasRegistry load_aliases_from(std::string_view path) {
    // Every load error is dropped here, so a damaged file reads as having no aliases.
    return read_registry(std::string(path)).value_or(AliasRegistry{});
}

std::expected<AliasRegistry, AliasIoError> load_aliases_for_update_from(std::string_view path) {
    auto registry = read_registry(std::string(path));
    if (registry) return std::move(*registry);
    return std::unexpected(io_error("refusing to replace " + quoted_path(path) +
                                    ", which could not be loaded: " + registry.error()));
}

AliasRegistry load_aliases() {
    const auto path = aliases_path();
    return path ? load_aliases_from(*path) : AliasRegistry{};
}

std::expected<AliasRegistry, AliasIoError> load_aliases_for_update() {
    const auto path = aliases_path();
    // Without a path there is no file to lose, so the empty registry is returned rather than an
    // error.
    return path ? load_aliases_for_update_from(*path) : AliasRegistry{};
}

AliasLock lock_aliases(bool make_folder) {
    const auto path = aliases_path();
    if (!path) return std::nullopt;
    return lock_aliases_at(*path, make_folder);
}

AliasLock lock_aliases_at(std::string_view path, bool make_folder) {
    const auto parent = fileio::parent_of(path);
    // A missing parent, or a folder that could not be made, gives the no-lock result rather than
    // an error; only a failure of the lock itself is reported, with ".lock" appended to the path.
    if (!parent) return std::nullopt;
    if (make_folder && !fileio::create_directories(*parent)) return std::nullopt;
    auto lock = fileio::lock_for_replace(path);
    if (lock) return std::move(*lock);
    return std::unexpected(at_path(fileio::error_text(lock.error()), std::string(path) + ".lock"));
}

AliasIoError persist_error(int error_number) {
    return io_error("failed to persist temporary file: " + fileio::error_text(error_number));
}

std::expected<void, AliasIoError> save_aliases(const AliasRegistry& registry) {
    const auto path = aliases_path();
    if (!path) return std::unexpected(io_error("no HOME"));
    return save_aliases_to(*path, registry);
}

std::expected<void, AliasIoError> save_aliases_to(std::string_view path_view, const AliasRegistry& registry) {
    using Step = fileio::ReplaceError::Step;
    const std::string path(path_view);
    const auto parent = fileio::parent_of(path);
    if (!parent) return std::unexpected(io_error("no directory for " + quoted_path(path)));
    if (auto made = fileio::create_directories(*parent); !made) {
        return std::unexpected(io_error(fileio::error_text(made.error())));
    }
    // The registry is serialised in full before replace_file runs; the two name parts are for its
    // temporary file.
    auto replaced = fileio::replace_file(path, aliases_to_toml(registry), ".aliases.", ".toml.tmp");
    if (replaced) return {};
    const fileio::ReplaceError& error = replaced.error();
    // Steps that name a path report that path, and a rename failure is reported as failing to
    // persist the temporary file. The remaining steps fall through to the plain system error text.
    switch (error.step) {
        case Step::NoDirectory:
            return std::unexpected(io_error("no directory for " + quoted_path(path)));
        case Step::OpenDirectory:
        case Step::CreateTemporary:
            return std::unexpected(at_path(fileio::error_text(error.error), error.path.native()));
        case Step::TooManyTemporaries:
            return std::unexpected(at_path("too many temporary files exist", error.path.native()));
        case Step::Rename:
            return std::unexpected(persist_error(error.error.value()));
        case Step::WorkingDirectory:
        case Step::Write:
        case Step::SyncDirectory:
            break;
    }
    return std::unexpected(io_error(fileio::error_text(error.error)));
}

}  // namespace vl::forgiving
