/*
 * Carries out the alias sub-commands against the registry file. cmd_alias dispatches the parsed
 * variant to one run overload per sub-command. Add checks every canonical segment before anything
 * is read. Add and remove both take the lock, load the registry for update, change it and save it.
 * The lock's result is checked only just before saving, so a load error, or remove's missing
 * alias, is reported first. Listing sorts names by bytes and hands name and arrow rows to the
 * renderer.
 */
#include "app/alias_command.h"

#include <algorithm>

#include "records/placeholders.h"
#include "render/text.h"
#include "unitext/code_points.h"
#include "unitext/join.h"
#include "unitext/properties.h"

namespace vl::app {

using forgiving::AliasIoError;
using forgiving::AliasRegistry;
using records::exit_status::kFailure;
using records::exit_status::kUsage;

namespace {

// Every text the command prints; "{}" stands for the value filled in.
constexpr std::string_view kNoAliases =
    "(no aliases -- add one with `vorrel-linear alias add <name> <canonical>`)\n";
constexpr std::string_view kNoSegments =
    "error: alias canonical must be at least one segment (e.g. \"issue get\")";
constexpr std::string_view kDisallowedSegment =
    "error: alias canonical segment '{}' contains disallowed characters";
constexpr std::string_view kPersistFailed = "error: failed to persist aliases: {}";
constexpr std::string_view kNoSuchAlias = "error: no such alias: {}";
constexpr std::string_view kAdded = "alias added: {}\n";
constexpr std::string_view kRemoved = "alias removed: {}\n";

// Any load, lock or save error becomes a failure status (not a usage status), with the I/O message
// filled into the fixed text.
CommandOutput persist_failure(const AliasIoError& error) {
    return records::refusal(kFailure, records::fill_placeholders(kPersistFailed, {error.message}));
}

std::string joined(const std::vector<std::string>& words) {
    return unitext::join(words, " ");
}

CommandOutput run(const cli::AliasList&) {
    return CommandOutput{alias_list_text(forgiving::load_aliases())};
}

CommandOutput run(const cli::AliasAdd& command) {
    // An empty canonical is a usage error.
    if (command.canonical.empty()) return records::refusal(kUsage, std::string(kNoSegments));
    // Refused before the registry is read, so a bad definition can't touch the file.
    for (const auto& segment : command.canonical) {
        if (!is_allowed_segment(segment)) {
            return records::refusal(kUsage, records::fill_placeholders(kDisallowedSegment, {segment}));
        }
    }
    const auto lock = forgiving::lock_aliases(/*make_folder=*/true);
    auto registry = forgiving::load_aliases_for_update();
    if (!registry) return persist_failure(registry.error());
    // Replaces the canonical of an existing name, so adding a name twice keeps only the later
    // definition.
    registry->insert_or_assign(command.alias, command.canonical);
    if (!lock) return persist_failure(lock.error());
    if (auto saved = forgiving::save_aliases(*registry); !saved) return persist_failure(saved.error());
    return CommandOutput{
        records::fill_placeholders(kAdded, {command.alias + " -> " + joined(command.canonical)})};
}

CommandOutput run(const cli::AliasRemove& command) {
    // A registry without a folder has nothing to remove: the folder is not made.
    const auto lock = forgiving::lock_aliases(/*make_folder=*/false);
    auto registry = forgiving::load_aliases_for_update();
    if (!registry) return persist_failure(registry.error());
    // erase returns how many entries went; zero means the name was absent, reported as a failure
    // without saving anything.
    if (registry->erase(command.alias) == 0) {
        return records::refusal(kFailure, records::fill_placeholders(kNoSuchAlias, {command.alias}));
    }
    if (!lock) return persist_failure(lock.error());
    if (auto saved = forgiving::save_aliases(*registry); !saved) return persist_failure(saved.error());
    return CommandOutput{records::fill_placeholders(kRemoved, {command.alias})};
}

}  // namespace

// Walks the text one code point at a time; next_code_point advances i past each one. An empty
// segment passes, since the loop never runs. Example: "issue-get" passes, while "a.b" fails at
// '.'.
bool is_allowed_segment(std::string_view segment) {
    for (std::size_t i = 0; i < segment.size();) {
        const unitext::CodePoint c = unitext::next_code_point(segment, i);
        if (c != '_' && c != '-' && !unitext::is_alphanumeric(c)) return false;
    }
    return true;
}

std::string alias_list_text(const AliasRegistry& registry) {
    if (registry.empty()) return std::string(kNoAliases);
    // Pointers to the entries are sorted instead of copies; they stay valid because the registry
    // is const here.
    std::vector<const AliasRegistry::value_type*> entries;
    entries.reserve(registry.size());
    for (const auto& entry : registry) entries.push_back(&entry);
    // The projection orders by name with std::string's byte comparison, so "Zed" comes before
    // "abc" ('Z' is 0x5A, 'a' is 0x61).
    std::ranges::sort(entries, {}, [](const auto* entry) -> const std::string& { return entry->first; });
    std::vector<std::string> arrows;
    arrows.reserve(entries.size());
    for (const auto* entry : entries) arrows.push_back("-> " + joined(entry->second));
    std::vector<render::NamedRow> rows;
    rows.reserve(entries.size());
    // arrows[i] was built from entries[i], so each row pairs a name with its own arrow.
    for (std::size_t i = 0; i < entries.size(); ++i) rows.push_back({entries[i]->first, arrows[i]});
    return render::named_rows(rows);
}

// std::visit picks the run overload that matches the variant's alternative.
CommandOutput cmd_alias(const cli::AliasCommands& command) {
    return std::visit([](const auto& chosen) { return run(chosen); }, command);
}

}  // namespace vl::app
