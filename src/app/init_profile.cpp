#include "app/init_profile.h"

#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "fileio/file_lock.h"
#include "fileio/files.h"
#include "records/linearctl_config.h"
#include "render/text.h"

namespace vl::app {

namespace {

using records::LinearctlConfig;

constexpr std::string_view kNoProfiles =
    "(no profiles -- create one with `vorrel-linear init --profile <name> --api-key <key>`)\n";
// The temporary file the new text is written to before it replaces the file.
constexpr std::string_view kTemporaryPrefix = ".config.";
constexpr std::string_view kTemporarySuffix = ".json.tmp";

template <class T>
using Loaded = std::expected<T, AuthSourceError>;

std::unexpected<records::BackendError> fail(const AuthSourceError& error) {
    return std::unexpected(as_backend_error(error));
}

AuthSourceError io_failure(const std::error_code& error) {
    return AuthSourceError::source_io(error);
}

// The file's lock, taken before the file is read; none where its folder
// takes no new file, or the reason it couldn't be had.
using Lock = std::expected<std::optional<fileio::FileLock>, std::error_code>;

Lock lock_config(const ConfigPath& path) {
    if (!path) return std::nullopt;
    return fileio::lock_for_replace(*path);
}

// Replaces the file whole through a temporary file beside it, so that a
// failed write leaves the old keys in place; the new file is the owner's
// alone (mode 0600). A link at the path (a configuration kept elsewhere, as
// dotfile managers do) stays a link: the file it points to is replaced.
// Nothing is written without the lock (`lock`, taken before the file was
// read), since another run's change might then be lost, nor over a file
// the user may not write: its bytes and mode stay.
Loaded<void> save(const std::filesystem::path& path, const Lock& lock, const LinearctlConfig& config) {
    if (!lock) return std::unexpected(io_failure(lock.error()));
    const auto target = fileio::resolve_links(path);
    if (!target) return std::unexpected(io_failure(target.error()));
    if (auto writable = fileio::check_writable(*target); !writable) {
        return std::unexpected(io_failure(writable.error()));
    }
    auto replaced = fileio::replace_file(*target, records::write_linearctl_config(config), kTemporaryPrefix,
                                         kTemporarySuffix);
    if (replaced) return {};
    const std::error_code error = replaced.error().error;
    return std::unexpected(io_failure(error ? error : std::make_error_code(std::errc::file_exists)));
}

// Names in byte order with the default's mark; keys never shown.
std::string profile_lines(const LinearctlConfig& config) {
    std::vector<render::NamedRow> rows;
    rows.reserve(config.profiles.size());
    for (const auto& [name, profile] : config.profiles)
        rows.push_back({name, config.defaultProfile == name ? "[default]" : ""});
    return render::named_rows(rows);
}

ConfigCommandResult list_profiles(const ConfigPath& path) {
    if (!path) return CommandOutput{std::string(kNoProfiles)};
    auto loaded = load_linearctl_config(*path);
    if (!loaded) return fail(loaded.error());
    if (!*loaded || (*loaded)->profiles.empty()) return CommandOutput{std::string(kNoProfiles)};
    return CommandOutput{profile_lines(**loaded)};
}

// The configuration when it has a profile called `name`; none otherwise.
Loaded<std::optional<LinearctlConfig>> load_with_profile(const ConfigPath& path, const std::string& name) {
    if (!path) return std::nullopt;
    auto loaded = load_linearctl_config(*path);
    if (loaded && *loaded && !(*loaded)->profiles.contains(name)) loaded->reset();
    return loaded;
}

// Each change holds the file's lock from before it reads the file until it
// has replaced it, so that a change that waits sees the one before it. A
// lock that can't be had fails the save, not the run: a run that changes
// nothing ends as it would have.
ConfigCommandResult delete_profile(const ConfigPath& path, const std::string& name) {
    const Lock lock = lock_config(path);
    auto loaded = load_with_profile(path, name);
    if (!loaded) return fail(loaded.error());
    if (!*loaded)
        return records::refusal(records::exit_status::kFailure, "error: profile not found: " + name);
    LinearctlConfig& config = **loaded;
    config.profiles.erase(name);
    if (config.defaultProfile == name) {
        config.defaultProfile.reset();
        if (!config.profiles.empty()) config.defaultProfile = config.profiles.begin()->first;
    }
    if (auto saved = save(*path, lock, config); !saved) return fail(saved.error());
    return CommandOutput{"deleted profile: " + name + "\n"};
}

ConfigCommandResult set_default_profile(const ConfigPath& path, const std::string& name) {
    const Lock lock = lock_config(path);
    auto loaded = load_with_profile(path, name);
    if (!loaded) return fail(loaded.error());
    if (!*loaded) return fail(AuthSourceError::no_key_found());
    LinearctlConfig& config = **loaded;
    config.defaultProfile = name;
    if (auto saved = save(*path, lock, config); !saved) return fail(saved.error());
    return CommandOutput{"default profile set to: " + name + "\n"};
}

}  // namespace

records::BackendError as_backend_error(const AuthSourceError& error) {
    return records::Unavailable{error.message()};
}

ConfigCommandResult cmd_init_at(const ConfigPath& path, const std::optional<std::string>& profile,
                                const std::optional<std::string>& api_key) {
    if (!api_key)
        return records::refusal(records::exit_status::kUsage, "error: --api-key is required for init");
    if (!path) return fail(AuthSourceError::no_key_found());
    // Made before the lock that lives in it. A folder that can't be made
    // holds no file, so this fails only where writing the file would.
    if (auto made = fileio::create_directories(path->parent_path()); !made) {
        return fail(io_failure(made.error()));
    }
    const Lock lock = lock_config(path);
    auto loaded = load_linearctl_config(*path);
    if (!loaded) return fail(loaded.error());
    LinearctlConfig config;
    if (*loaded) config = std::move(**loaded);

    std::string said;
    if (profile) {
        // Only the key changes: members the tool keeps in the profile stay.
        config.profiles[*profile].apiKey = *api_key;
        if (!config.defaultProfile) config.defaultProfile = *profile;
        said = "initialized profile: " + *profile + "\n";
    } else {
        config.currentKey = *api_key;
        said = "initialized default Linear API key\n";
    }
    if (auto saved = save(*path, lock, config); !saved) return fail(saved.error());
    return CommandOutput{std::move(said)};
}

ConfigCommandResult cmd_profile_at(const ConfigPath& path, const cli::ProfileCommands& command) {
    struct Visitor {
        const ConfigPath& path;
        ConfigCommandResult operator()(const cli::ProfileList&) const { return list_profiles(path); }
        ConfigCommandResult operator()(const cli::ProfileDelete& c) const {
            return delete_profile(path, c.name);
        }
        ConfigCommandResult operator()(const cli::ProfileSetDefault& c) const {
            return set_default_profile(path, c.name);
        }
    };
    return std::visit(Visitor{path}, command);
}

ConfigCommandResult cmd_init(const std::optional<std::string>& profile,
                             const std::optional<std::string>& api_key) {
    return cmd_init_at(linearctl_config_path(), profile, api_key);
}

ConfigCommandResult cmd_profile(const cli::ProfileCommands& command) {
    return cmd_profile_at(linearctl_config_path(), command);
}

}  // namespace vl::app
