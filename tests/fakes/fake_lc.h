// Test side of the fake lc: scripts its answers, reads back how it was run,
// and puts it first on the search path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vl::testing {

// What one run of the fake prints and how it ends.
struct LcAnswer {
    std::string out;
    std::string err;
    int exit_code = 0;
    int signal = 0;          // not 0: the fake is ended by this signal after writing
    std::size_t repeat = 1;  // out and err are each written this many times
};

// One run of the fake as it logged it.
struct LcCall {
    std::vector<std::string> args;  // the words after "lc"
    bool stdin_at_eof = false;
    bool sigpipe_default = false;
};

// A script and a log in a temporary folder of their own, with the fake
// linked as bin/lc beside them; all removed with the object.
class FakeLc {
  public:
    FakeLc();

    // Answers run number `call` (from 0) of `resource` `action`, or every
    // run of them when `call` is none. A run takes the most specific answer
    // that fits it (a call, then an action, then the resource alone), the
    // first given of equals.
    FakeLc& answer(const std::string& resource, const std::string& action, const LcAnswer& answer,
                   std::optional<int> call = std::nullopt);
    // Answers runs of `resource` whatever its second word ("lc doctor").
    FakeLc& answer_any(const std::string& resource, const LcAnswer& answer);

    // Every run so far, in order.
    std::vector<LcCall> calls() const;
    // The words of every run so far.
    std::vector<std::vector<std::string>> args() const;

    // The variables that point the fake at this script and log.
    std::map<std::string, std::string> environment() const;
    // The folder holding the fake as "lc".
    std::filesystem::path bin() const { return folder_ / "bin"; }
    // Links the fake into `folder` as "lc".
    static void install(const std::filesystem::path& folder);

  private:
    FakeLc& add(const std::string& resource, const std::optional<std::string>& action, const LcAnswer& answer,
                std::optional<int> call);
    void save() const;

    support::TempDir folder_{"vl-fake-lc"};
    std::vector<std::string> answers_;  // each a JSON object of the script
};

// For tests in this process: the fake's bin/ first on PATH and the fake
// pointed at `fake`, both undone when the object goes.
class FakeLcOnPath {
  public:
    explicit FakeLcOnPath(const FakeLc& fake);

  private:
    std::list<support::ScopedEnv> set_;
};

}  // namespace vl::testing
