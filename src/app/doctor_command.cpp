// The doctor run and doctor eval: one line per check of the backend.
#include <algorithm>

#include "app/backend_factory.h"
#include "app/handlers.h"
#include "unitext/text.h"

namespace vl::app {

HandlerResult handle(const cli::DoctorCommands&, const RunSettings& run) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    auto checks = (*backend)->doctor();
    if (!checks) return std::unexpected(checks.error());

    // A check's detail quotes what lc or Linear answered.
    std::string out;
    for (const backend::DoctorCheck& check : *checks) {
        out += std::string(check.ok ? "[PASS] " : "[FAIL] ") + check.name + ": " +
               unitext::escape_controls(check.detail) + "\n";
    }
    // A failed check ends the run as a failure after its lines, with no error
    // line.
    const bool failed =
        std::ranges::any_of(*checks, [](const backend::DoctorCheck& check) { return !check.ok; });
    return CommandOutput{std::move(out), "",
                         failed ? records::exit_status::kFailure : records::exit_status::kSuccess};
}

}  // namespace vl::app
