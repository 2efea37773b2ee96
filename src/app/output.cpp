#include "app/output.h"

#include <unistd.h>

#include "app/process.h"
#include "fileio/descriptor_io.h"

namespace vl::app {

void LineOutput::write(std::string_view text) {
    if (failure_) return;
    const auto line_end = text.rfind('\n');
    if (line_end == std::string_view::npos) {
        pending_ += text;
        return;
    }
    // The complete lines leave from where they stand: a long list is not
    // copied once more on its way out.
    flush();
    if (!failure_) {
        if (auto written = fileio::write_all(fd_, text.substr(0, line_end + 1)); !written)
            failure_ = written.error();
    }
    if (!failure_) pending_ = text.substr(line_end + 1);
}

void LineOutput::flush() {
    if (!failure_ && !pending_.empty()) {
        if (auto written = fileio::write_all(fd_, pending_); !written) failure_ = written.error();
    }
    pending_.clear();
}

LineOutput& standard_output() {
    static LineOutput output(STDOUT_FILENO);
    return output;
}

void write_err(std::string_view text) {
    (void)fileio::write_all(STDERR_FILENO, text);
}

void finish(const CommandOutput& output) {
    LineOutput& out = standard_output();
    // The error text goes between the complete lines and a last partial
    // one, where line buffering has always put it on a shared terminal.
    out.write(output.out);
    write_err(output.err);
    out.flush();
    int status = output.status;
    if (const std::error_code failed = out.failure(); failed && failed != std::errc::broken_pipe) {
        const CommandOutput reported = records::outcome_of(records::Io::from_errno(failed.value()));
        write_err(reported.err);
        status = reported.status;
    }
    exit_process(status);
}

}  // namespace vl::app
