// Runs completion scripts in the real bash, zsh and fish and reports what
// each shell offers for a command line. Every run happens in a private
// temporary directory that is also HOME and every XDG directory, so no shell
// reads the user's configuration or writes outside it, and each run is
// killed should a shell hang; the limit is generous, as a loaded machine
// running the sanitizer build can take many seconds for one shell.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "process/child_process.h"
#include "support/temp_dir.h"

namespace cmdline::testing {

struct ShellRun {
    int status = -1;  // exit status, or -1 when killed or not started
    std::string out;
    std::string err;
};

// One temporary directory per test, removed with it.
class ShellSandbox {
  public:
    ShellSandbox() {
        for (const char* sub : {"home", "config", "data", "cache", "runtime", "cwd"}) {
            std::filesystem::create_directories(dir_ / sub);
        }
        std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    }

    const std::filesystem::path& dir() const { return dir_.path(); }

    std::string write(const std::string& name, std::string_view text) const { return dir_.write(name, text); }

    ShellRun run(const std::vector<std::string>& argv,
                 std::chrono::seconds limit = std::chrono::seconds(60)) const {
        std::vector<std::string> env{
            "HOME=" + (dir_ / "home").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "VL_SANDBOX=" + dir_.path().string(),
            "TERM=dumb",
            "LC_ALL=C.UTF-8",
        };
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        // A time limit also puts the shell in a process group of its own, so
        // a hung shell goes with its children.
        const auto ran = process::run({
            .program = argv.at(0),
            .args = {argv.begin() + 1, argv.end()},
            .environment = std::move(env),
            .working_directory = (dir_ / "cwd").string(),
            .timeout = limit,
        });
        ShellRun result;
        if (!ran) {
            result.err = ran.error().message();
            return result;
        }
        result.out = ran->out;
        result.err = ran->err;
        if (!ran->timed_out && ran->exit_code) result.status = *ran->exit_code;
        return result;
    }

  private:
    vl::support::TempDir dir_{"vl-compl"};
};

// Splits a driver's output into one answer per query: lines up to each
// "--end--", the candidate being what precedes a tab (fish adds the
// description after one).
inline std::vector<std::vector<std::string>> answers(const std::string& out) {
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> current;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line == "--end--") {
            all.push_back(std::move(current));
            current.clear();
            continue;
        }
        current.push_back(line.substr(0, line.find('\t')));
    }
    return all;
}

inline std::string lines(const std::vector<std::string>& queries) {
    std::string text;
    for (const std::string& q : queries) text += q + "\n";
    return text;
}

// bash: sources the script, then for each query line sets COMP_WORDS (split
// at spaces, a trailing space giving an empty word to complete), COMP_CWORD,
// COMP_LINE and COMP_POINT and calls the function the script registered.
inline constexpr std::string_view kBashDriver = R"(source "$1" || exit 3
spec=$(complete -p "$3") || exit 4
printf '%s\n' "$spec" "--end--"
fn=${spec#*-F }
fn=${fn%% *}
while IFS= read -r line; do
    read -r -a COMP_WORDS <<< "$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    "$fn" "$3" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
    printf '%s\n' "--end--"
done < "$2"
)";

// The first answer is the `complete -p` registration line; then one answer
// per query. Empty when the script failed to load.
inline std::vector<std::vector<std::string>> bash_complete(const ShellSandbox& box, std::string_view script,
                                                           std::string_view program,
                                                           const std::vector<std::string>& queries,
                                                           ShellRun* run_out = nullptr) {
    const std::string script_path = box.write("bash/script.bash", script);
    const std::string query_path = box.write("bash/queries", lines(queries));
    const std::string driver = box.write("bash/driver.bash", kBashDriver);
    ShellRun run =
        box.run({"bash", "--norc", "--noprofile", driver, script_path, query_path, std::string(program)});
    if (run_out != nullptr) *run_out = run;
    return run.status == 0 ? answers(run.out) : std::vector<std::vector<std::string>>{};
}

inline constexpr std::string_view kFishDriver = R"(source $argv[1]; or exit 3
for line in (cat $argv[2])
    complete -C "$line"
    echo -- --end--
end
)";

inline std::vector<std::vector<std::string>> fish_complete(const ShellSandbox& box, std::string_view script,
                                                           const std::vector<std::string>& queries,
                                                           ShellRun* run_out = nullptr) {
    const std::string script_path = box.write("fish/script.fish", script);
    const std::string query_path = box.write("fish/queries", lines(queries));
    const std::string driver = box.write("fish/driver.fish", kFishDriver);
    ShellRun run = box.run({"fish", "--no-config", driver, script_path, query_path});
    if (run_out != nullptr) *run_out = run;
    return run.status == 0 ? answers(run.out) : std::vector<std::vector<std::string>>{};
}

// zsh: the completion system of the installed zsh (its Completion and
// Completion/Base function directories, which hold compinit, _arguments and
// _describe; the rest of its functions only slow compinit down) with the
// script as the only other directory on $fpath, as a user installs it.
inline constexpr std::string_view kZshSetup = R"(typeset -a keep
for d in $fpath; do
    case $d in
        (*/Completion|*/Completion/Base) keep+=($d) ;;
    esac
done
fpath=($VL_SANDBOX/zsh/fpath $keep)
autoload -Uz compinit && compinit -u -D
)";

// Loads the script the way compinit does and prints which function the
// program's name is bound to and whether that function's file parses; then
// sources it, as a user may instead, and prints what it bound itself to.
inline constexpr std::string_view kZshLoadDriver = R"(source $VL_SANDBOX/zsh/setup.zsh || exit 3
print -r -- "bound=${_comps[$1]}"
autoload -Uz +X ${_comps[$1]} || exit 4
print -r -- "loaded=${+functions[${_comps[$1]}]}"
unset "_comps[$1]"
source $VL_SANDBOX/zsh/fpath/_$1 || exit 5
print -r -- "sourced=${_comps[$1]}"
)";

// Completes in a real line editor: an interactive zsh in a pseudo-terminal
// (zsh/zpty) where a key runs complete-word and then marks the end. compadd
// is wrapped to write every offered candidate to a file instead of adding it,
// so nothing is inserted and no listing can stop for a question.
inline constexpr std::string_view kZshInner = R"(source $VL_SANDBOX/zsh/setup.zsh || exit 3
hits=$VL_SANDBOX/zsh/hits
compadd() {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "$@"
        return $?
    fi
    local -a found
    builtin compadd -A found "$@"
    local ret=$?
    (( $#found )) && print -rl -- $found >> $hits
    return ret
}
_vl_probe() {
    zle complete-word
    print -r -- --end-- >> $hits
}
zle -N _vl_probe
bindkey '^T' _vl_probe
print -r -- ready >| $hits.ready
)";

inline constexpr std::string_view kZshPtyDriver = R"(zmodload zsh/zpty zsh/zselect || exit 5
hits=$VL_SANDBOX/zsh/hits
wait_for() {
    local i chunk
    for i in {1..200}; do
        while zpty -r -t z chunk; do :; done
        [[ -e $1 ]] && grep -qx -- "$2" $1 && return 0
        zselect -t 5
    done
    return 1
}
zpty z zsh -f -i
zpty -w z "source $VL_SANDBOX/zsh/inner.zsh"
wait_for $hits.ready ready || exit 6
for line in "${(@f)$(<$1)}"; do
    : >| $hits
    zpty -w -n z "$line"$'\x14'
    wait_for $hits --end-- || exit 7
    cat $hits
    zpty -w -n z $'\x15'
done
zpty -d z
)";

inline ShellRun zsh_load(const ShellSandbox& box, std::string_view script, std::string_view program) {
    box.write("zsh/fpath/_" + std::string(program), script);
    box.write("zsh/setup.zsh", kZshSetup);
    const std::string driver = box.write("zsh/load.zsh", kZshLoadDriver);
    return box.run({"zsh", "-f", driver, std::string(program)});
}

inline std::vector<std::vector<std::string>> zsh_complete(const ShellSandbox& box, std::string_view script,
                                                          std::string_view program,
                                                          const std::vector<std::string>& queries,
                                                          ShellRun* run_out = nullptr) {
    box.write("zsh/fpath/_" + std::string(program), script);
    box.write("zsh/setup.zsh", kZshSetup);
    box.write("zsh/inner.zsh", kZshInner);
    const std::string query_path = box.write("zsh/queries", lines(queries));
    const std::string driver = box.write("zsh/pty.zsh", kZshPtyDriver);
    ShellRun run = box.run({"zsh", "-f", driver, query_path});
    if (run_out != nullptr) *run_out = run;
    return run.status == 0 ? answers(run.out) : std::vector<std::vector<std::string>>{};
}

}  // namespace cmdline::testing
