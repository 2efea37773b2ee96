/*
 * FakeLc keeps each scripted answer as one JSON object string and rewrites the whole script file
 * after every addition, so a fake run always reads the current list. calls() parses the log the
 * fake appends, one JSON object per line, and turns its hex words back into bytes. The constructor
 * links the fake into bin/, creates an empty log and writes an empty script before any answer is
 * added. FakeLcOnPath sets the script and log variables plus PATH, each as a ScopedEnv.
 */
#include "fake_lc.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fake_lc_protocol.h"

namespace vl::testing {

namespace fs = std::filesystem;
using nlohmann::json;

FakeLc::FakeLc() {
    fs::create_directory(bin());
    install(bin());
    // Creates the log empty, so it exists before the first run appends to it.
    std::ofstream(folder_ / "log");
    // Writes {"answers": []}, so a run made before any answer finds a parseable script and ends
    // with the unscripted status.
    save();
}

void FakeLc::install(const fs::path& folder) {
    fs::create_directories(folder);
    fs::create_symlink(VL_FAKE_LC_PATH, folder / "lc");
}

FakeLc& FakeLc::answer(const std::string& resource, const std::string& action, const LcAnswer& answer,
                       std::optional<int> call) {
    return add(resource, action, answer, call);
}

FakeLc& FakeLc::answer_any(const std::string& resource, const LcAnswer& answer) {
    return add(resource, std::nullopt, answer, std::nullopt);
}

FakeLc& FakeLc::add(const std::string& resource, const std::optional<std::string>& action,
                    const LcAnswer& answer, std::optional<int> call) {
    // Output bytes go as hex so any bytes survive the JSON text. "action" and "call" are left out
    // when absent, which the fake reads as matching any.
    json entry = {
        {"resource", resource},    {"out", fake_lc::to_hex(answer.out)}, {"err", fake_lc::to_hex(answer.err)},
        {"repeat", answer.repeat}, {"exit", answer.exit_code},           {"signal", answer.signal}};
    if (action) entry["action"] = *action;
    if (call) entry["call"] = *call;
    answers_.push_back(entry.dump());
    save();
    return *this;
}

void FakeLc::save() const {
    std::string script = R"({"answers": [)";
    // Joins the entries with commas. With two entries a and b the script reads {"answers": [a,b]}.
    for (std::size_t i = 0; i < answers_.size(); ++i) script += (i == 0 ? "" : ",") + answers_[i];
    script += "]}";
    std::ofstream(folder_ / "script", std::ios::trunc) << script;
}

std::vector<LcCall> FakeLc::calls() const {
    std::vector<LcCall> calls;
    std::ifstream in(folder_ / "log");
    for (std::string line; std::getline(in, line);) {
        const json entry = json::parse(line);
        LcCall call{{}, entry.at("stdin_at_eof").get<bool>(), entry.at("sigpipe_default").get<bool>()};
        for (const json& hex : entry.at("argv"))
            call.args.push_back(*fake_lc::from_hex(hex.get<std::string>()));
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<std::vector<std::string>> FakeLc::args() const {
    std::vector<std::vector<std::string>> args;
    for (LcCall& call : calls()) args.push_back(std::move(call.args));
    return args;
}

std::map<std::string, std::string> FakeLc::environment() const {
    return {{fake_lc::kScriptVariable, (folder_ / "script").string()},
            {fake_lc::kLogVariable, (folder_ / "log").string()}};
}

FakeLcOnPath::FakeLcOnPath(const FakeLc& fake) {
    std::map<std::string, std::string> wanted = fake.environment();
    const char* path = std::getenv("PATH");
    // Puts bin first so "lc" resolves to the fake. When PATH is unset, PATH becomes bin alone, for
    // example "/tmp/x/bin".
    wanted["PATH"] = fake.bin().string() + (path != nullptr ? ":" + std::string(path) : "");
    // emplace_back in a std::list builds each ScopedEnv in place and never moves it afterwards.
    for (const auto& [name, value] : wanted) set_.emplace_back(name, value);
}

}  // namespace vl::testing
