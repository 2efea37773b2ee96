#include "cmdline/parser.h"

namespace cmdline {

std::expected<Matches, ExitRequest> parse(const Command&, std::span<const std::string>, const ParseOptions&) {
    return std::unexpected(ExitRequest{"error: not ready\n", Stream::Stderr, 2});
}

}  // namespace cmdline
