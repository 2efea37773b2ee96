/*
 * Checks the mapping between the output format enum and its command-line words, both through
 * parse_output_format directly and as the value parser of a --format option. The first test
 * round-trips each of the five names through parse_output_format and output_format_name. It then
 * shows that case variants and near spellings fail as Invalid with the full list of possible
 * values, and that an empty word fails as Empty. The second test attaches
 * output_format_value_parser to an option, reads the chosen format back from the parsed index with
 * output_format_at, and compares the exact error and help texts the parser renders.
 */
#include "cli/output_format.h"

#include <gtest/gtest.h>

#include "cmdline/parser.h"

namespace vl::cli {
namespace {

// The command and option only serve as context for the direct parse_output_format calls in the
// first test; no command line is parsed with them.
const cmdline::Command kRoot("t");
const cmdline::Arg kFormat = cmdline::Arg::option("format");

TEST(OutputFormat, NamesReadExactlyWithCase) {
    const std::vector<std::pair<std::string, OutputFormat>> names{{"table", OutputFormat::Table},
                                                                  {"json", OutputFormat::Json},
                                                                  {"ndjson", OutputFormat::Ndjson},
                                                                  {"markdown", OutputFormat::Markdown},
                                                                  {"json-ld", OutputFormat::JsonLd}};
    for (const auto& [word, format] : names) {
        // Each name must both parse to its enum and render back from it, so the parser and the
        // name function have to agree on every spelling.
        EXPECT_EQ(parse_output_format(kRoot, kFormat, word), format) << word;
        EXPECT_EQ(output_format_name(format), word);
    }
    // Matching is exact: a change of letter case, a dropped hyphen or an underscore in place of it
    // all fail.
    for (const std::string word : {"JSON", "Json", "jsonld", "json_ld", "xml"}) {
        auto bad = parse_output_format(kRoot, kFormat, word);
        ASSERT_FALSE(bad.has_value()) << word;
        EXPECT_EQ(bad.error().kind, cmdline::ValueError::Kind::Invalid);
        // The possible values come in the same order as the names list above, and that order is
        // what error and help texts print.
        EXPECT_EQ(bad.error().possible_values,
                  (std::vector<std::string>{"table", "json", "ndjson", "markdown", "json-ld"}));
    }
    // An empty word is reported as Empty, a kind apart from Invalid; in the parser it becomes the
    // 'a value is required' text checked below.
    auto empty = parse_output_format(kRoot, kFormat, "");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, cmdline::ValueError::Kind::Empty);
}

TEST(OutputFormat, AsTheParsersValueParser) {
    const cmdline::Command root =
        cmdline::Command("t").arg(cmdline::Arg::option("format").value_parser(output_format_value_parser()));
    auto parsed = cmdline::parse(root, std::vector<std::string>{"--format", "json-ld"});
    ASSERT_TRUE(parsed.has_value());
    // get_index gives the chosen value's position in the possible-values list, 4 for json-ld, and
    // output_format_at maps that position back to the enum.
    EXPECT_EQ(output_format_at(*parsed->get_index("format")), OutputFormat::JsonLd);
    // Any index past the last of the five values, such as 5, yields nullopt rather than a format.
    EXPECT_EQ(output_format_at(5), std::nullopt);

    // 'jsn' is close enough to 'json' for the error to carry a similar-value tip.
    auto similar = cmdline::parse(root, std::vector<std::string>{"--format", "jsn"});
    ASSERT_FALSE(similar.has_value());
    EXPECT_EQ(similar.error().text,
              "error: invalid value 'jsn' for '--format <FORMAT>'\n"
              "  [possible values: table, json, ndjson, markdown, json-ld]\n\n"
              "  tip: a similar value exists: 'json'\n\n"
              "For more information, try '--help'.\n");
    // '--format=' supplies an empty value, which reads as a missing value rather than an invalid
    // one.
    auto empty = cmdline::parse(root, std::vector<std::string>{"--format="});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().text,
              "error: a value is required for '--format <FORMAT>' but none was supplied\n"
              "  [possible values: table, json, ndjson, markdown, json-ld]\n\n"
              "For more information, try '--help'.\n");
    // The same possible-values line also appears in the root's short help.
    EXPECT_NE(cmdline::render_help(root, {}, cmdline::HelpKind::Short)
                  .find("[possible values: table, json, ndjson, markdown, json-ld]"),
              std::string::npos);
}

}  // namespace
}  // namespace vl::cli
