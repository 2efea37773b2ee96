// Feeds arbitrary bytes to the issue batch reader, as standard input, and to
// the reader of the outside tool's configuration file. A batch never holds
// more items than the input has lines. A configuration that reads must be
// written to a text that reads back the same and is written the same again;
// one that does not read must say where, inside the text. The writer lays
// kept members out in its own indentation; they compare by their tokens.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "records/batch.h"
#include "records/linearctl_config.h"

using namespace vl::records;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);

    std::size_t offset = 0;
    const auto batch =
        read_update_batch([&](std::span<char> buffer) -> std::expected<std::size_t, std::error_code> {
            const std::size_t count = std::min(buffer.size(), text.size() - offset);
            std::copy_n(text.data() + offset, count, buffer.data());
            offset += count;
            return count;
        });
    if (batch) check(batch->size() <= static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);

    const auto config = parse_linearctl_config(text);
    if (config) {
        const std::string written = write_linearctl_config(*config);
        const auto again = parse_linearctl_config(written);
        check(again && *again == *config);
        check(write_linearctl_config(*again) == written);
    } else {
        check(config.error().line >= 1);
        check(config.error().column <= text.size());
    }
    return 0;
}
