// Writing a command's texts to the standard streams, and the end of a run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "records/outcome.h"

namespace vl::app {

// What a command prints and its exit status, handed back to the run
// sequence, which alone ends the process.
using CommandOutput = records::CommandOutcome;

// Where a command that prints while it works puts its text: standard output
// in a run, a string in a test.
using OutputSink = std::function<void(std::string_view)>;

// Standard output as the program writes it. Every complete line leaves at
// once, so that it keeps its place among the lines on standard error; the
// text after the last line end waits for flush(). The first failed write is
// kept, and nothing is written after it.
class LineOutput {
  public:
    explicit LineOutput(int fd) : fd_(fd) {}

    void write(std::string_view text);
    void flush();
    // The first write that failed; no error while all of them succeeded.
    std::error_code failure() const { return failure_; }

  private:
    int fd_;
    std::string pending_;
    std::error_code failure_;
};

// The process's own standard output.
LineOutput& standard_output();

// Unbuffered; a failed write is ignored, as there is nowhere left to report it.
void write_err(std::string_view text);

// Writes both texts and ends the process with the status. When standard
// output could not be written, "error: io error: {}" follows on standard
// error and the status is 1; a reader that has gone (a closed pipe) is no
// error, and the run ends quietly with its own status, as shell tools do.
// Only the run sequence calls it.
[[noreturn]] void finish(const CommandOutput& output);

}  // namespace vl::app
