// Feeds arbitrary argument words to the forgiving parse, over the built-in
// alias graph and an alias registry taken from the input. The bytes before
// the first NUL are the registry, one alias a line (fuzz_input.h); the rest
// are the words, split on NUL and newline. An accepted parse must name one
// of the canonical paths and pass on a tail of the words untouched; a
// refusal must echo the words and suggest only canonical paths.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forgiving/alias_graph.h"
#include "forgiving/canonical_paths.h"
#include "forgiving/parser.h"
#include "fuzz_input.h"
#include "unitext/text.h"

namespace {

using namespace vl::forgiving;
using fuzz::check;

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ' ';
        text += words[i];
    }
    return text;
}

bool is_path(std::string_view text) {
    return std::ranges::find(kCanonicalPaths, text) != kCanonicalPaths.end();
}

// Built once: loading the graph costs far more than one parse.
ForgivingParser base_parser() {
    ::unsetenv("VORREL_LINEAR_ALIAS_KG");
    auto parser = ForgivingParser::with_paths(canonical_paths());
    auto graph = load_alias_graph();
    if (!graph) {
        std::fprintf(stderr, "the built-in alias graph did not load: %s\n", graph.error().display().c_str());
        std::abort();
    }
    auto shared = std::make_shared<const AliasGraph>(std::move(*graph));
    parser.alias_graph = [shared](std::string_view text, double min_score, double dominance_ratio) {
        return shared->resolve(text, min_score, dominance_ratio);
    };
    return parser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ForgivingParser parser = base_parser();
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t cut = text.find('\0');
    constexpr std::string_view kWordEnds{"\0\n", 2};

    parser.aliases = fuzz::registry_from_lines(cut == text.npos ? std::string_view{} : text.substr(0, cut));
    const std::vector<std::string> words =
        fuzz::split(cut == text.npos ? text : text.substr(cut + 1), kWordEnds);

    const auto parsed = parser.parse(words);
    if (parsed) {
        check(is_path(joined(parsed->canonical)));
        check(parsed->rest.size() < words.size());
        check(std::equal(parsed->rest.begin(), parsed->rest.end(), words.end() - parsed->rest.size()));
    } else {
        const UnknownCommand& unknown = parsed.error();
        check(unknown.input == unitext::to_valid_utf8(joined(words)));
        check(unknown.suggestions.size() <= 3);
        check(std::ranges::all_of(unknown.suggestions, is_path));
        check(unknown_command_lines(unknown).starts_with("error: unknown command '"));
    }
    return 0;
}
