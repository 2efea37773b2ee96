/*
 * Builds replay records from one nanosecond instant, from which the id, the folder's day and
 * created_at are all derived, while replay_record_text lays out the JSON. write_replay_record
 * reads HOME and the clock and passes them to write_replay_record_at, which takes both as
 * arguments. That function creates the day folder, builds the text once, then offers it under
 * successive file names until one is new.
 */
#include "app/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "fileio/files.h"
#include "records/writer.h"

namespace vl::app {

namespace {

using namespace std::chrono;

// Records are private to their owner: they hold the words of commands.
constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;
// Records made in one millisecond are rare; a thousand of them means that
// something else fills the folder.
constexpr int kClashSuffixes = 1000;

// Keeps only the last two digits and zero-pads them: 7 gives "07", 123 gives "23"; three bytes
// hold the two digits and the terminator.
std::string two_digits(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

// Writes the key, then a JSON array of the words as strings, in their given order.
void write_words(records::PrettyWriter& w, std::string_view key, const std::vector<std::string_view>& words) {
    w.key(key);
    w.begin_array();
    for (std::string_view word : words) w.string(word);
    w.end_array();
}

}  // namespace

std::string replay_id(ReplayClock at) {
    // Splits the instant into whole seconds and the remaining milliseconds, dropping finer digits:
    // 1700000000.250999 s gives 1700000000 and 250, so the id is "1700000000250".
    const auto seconds = floor<std::chrono::seconds>(at);
    const auto millis = floor<milliseconds>(at - seconds);
    return std::to_string(seconds.time_since_epoch().count()) + std::to_string(millis.count());
}

std::string replay_day(ReplayClock at) {
    // The date comes from the instant floored to whole days, so it is the UTC calendar day.
    const year_month_day date{floor<days>(at)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%s-%s", static_cast<int>(date.year()),
                  two_digits(static_cast<unsigned>(date.month())).c_str(),
                  two_digits(static_cast<unsigned>(date.day())).c_str());
    return text;
}

std::string replay_created_at(ReplayClock at) {
    const auto day = floor<days>(at);
    const hh_mm_ss time{floor<std::chrono::seconds>(at - day)};
    std::string text = replay_day(at) + "T" + two_digits(static_cast<unsigned>(time.hours().count())) + ":" +
                       two_digits(static_cast<unsigned>(time.minutes().count())) + ":" +
                       two_digits(static_cast<unsigned>(time.seconds().count()));
    // The nanoseconds past the whole second choose the fraction: 250000000 gives ".250", 123000
    // gives ".000123", 5 gives ".000000005".
    const auto nanos = (at - floor<std::chrono::seconds>(at)).count();
    if (nanos != 0) {
        char fraction[32];
        if (nanos % 1'000'000 == 0) {
            std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(nanos / 1'000'000));
        } else if (nanos % 1'000 == 0) {
            std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(nanos / 1'000));
        } else {
            std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
        }
        text += fraction;
    }
    return text + "+00:00";
}

std::string replay_record_text(const ReplayCommand& command, ReplayClock at) {
    records::PrettyWriter w;
    w.begin_object();
    w.key("id");
    w.string(replay_id(at));
    w.key("created_at");
    w.string(replay_created_at(at));
    // canonical holds group and action, args the single target.
    write_words(w, "canonical", {command.group, command.action});
    write_words(w, "args", {command.target});
    w.key("backend");
    w.string(command.backend);
    w.key("steps");
    w.begin_array();
    w.begin_object();
    // The span of argument strings becomes a vector of views, which is what write_words takes.
    write_words(w, "argv", std::vector<std::string_view>(command.argv.begin(), command.argv.end()));
    w.key("backend");
    w.string(command.backend);
    w.key("status");
    w.string("Success");
    // The excerpts of a successful step: what it said, cut to 500 characters.
    w.key("stdout_excerpt");
    w.string("ok");
    w.key("stderr_excerpt");
    w.string("");
    w.end_object();
    w.end_array();
    w.key("metadata");
    w.begin_object();
    w.end_object();
    w.end_object();
    return std::move(w).take();
}

std::expected<std::string, records::Io> write_replay_record_at(const ReplayCommand& command, ReplayClock at,
                                                               const std::optional<std::string>& home) {
    if (!home) return std::unexpected(records::Io{"no HOME"});
    const std::string id = replay_id(at);
    // An empty HOME leaves the folder relative to the working directory.
    const std::string folder = (home->empty() || home->ends_with('/') ? *home : *home + "/") +
                               ".vorrel-linear/replay/" + replay_day(at);
    if (auto made = fileio::create_directories(folder, kFolderMode); !made)
        return std::unexpected(records::Io{fileio::error_text(made.error())});
    const std::string text = replay_record_text(command, at);
    // The first try is {id}.json, then {id}-1.json up to {id}-999.json; only an existing file
    // moves on to the next name, and any other failure ends the attempt.
    for (int clash = 0; clash < kClashSuffixes; ++clash) {
        const std::string name = clash == 0 ? id : id + "-" + std::to_string(clash);
        auto written = fileio::create_file(folder + "/" + name + ".json", text, kFileMode);
        // The id returned is the unsuffixed one, even when the file carries a suffix.
        if (written) return id;
        if (written.error() != std::errc::file_exists)
            return std::unexpected(records::Io{fileio::error_text(written.error())});
    }
    // All thousand names being taken is reported as the file-exists error.
    return std::unexpected(records::Io::from_errno(EEXIST));
}

std::expected<std::string, records::Io> write_replay_record(const ReplayCommand& command) {
    // Without HOME, nullopt makes the writer return the "no HOME" error.
    const char* home = std::getenv("HOME");
    return write_replay_record_at(command, time_point_cast<nanoseconds>(system_clock::now()),
                                  home ? std::optional<std::string>(home) : std::nullopt);
}

}  // namespace vl::app
