// The five output formats a run can print in.
#pragma once

namespace vl::render {

// Same values and order as the command line's `--format`; the dispatcher
// hands the settled format of the run to the renderers as one of these.
enum class OutputFormat { table, json, ndjson, markdown, json_ld };

}  // namespace vl::render
