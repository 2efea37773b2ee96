// Writes tables.h's definitions from the ICU this is linked with: run by the
// build, so the program carries the character data it needs and never loads
// ICU. Usage: make_tables OUTPUT.cpp
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unitext/properties.h"
#include "unitext/tables.h"

namespace {

using unitext::Category;
using unitext::tables::LowerRun;

// The program's categories are ICU's, number for number.
static_assert(static_cast<int>(Category::unassigned) == U_UNASSIGNED);
static_assert(static_cast<int>(Category::uppercase_letter) == U_UPPERCASE_LETTER);
static_assert(static_cast<int>(Category::lowercase_letter) == U_LOWERCASE_LETTER);
static_assert(static_cast<int>(Category::titlecase_letter) == U_TITLECASE_LETTER);
static_assert(static_cast<int>(Category::modifier_letter) == U_MODIFIER_LETTER);
static_assert(static_cast<int>(Category::other_letter) == U_OTHER_LETTER);
static_assert(static_cast<int>(Category::non_spacing_mark) == U_NON_SPACING_MARK);
static_assert(static_cast<int>(Category::enclosing_mark) == U_ENCLOSING_MARK);
static_assert(static_cast<int>(Category::spacing_mark) == U_COMBINING_SPACING_MARK);
static_assert(static_cast<int>(Category::decimal_number) == U_DECIMAL_DIGIT_NUMBER);
static_assert(static_cast<int>(Category::letter_number) == U_LETTER_NUMBER);
static_assert(static_cast<int>(Category::other_number) == U_OTHER_NUMBER);
static_assert(static_cast<int>(Category::space_separator) == U_SPACE_SEPARATOR);
static_assert(static_cast<int>(Category::line_separator) == U_LINE_SEPARATOR);
static_assert(static_cast<int>(Category::paragraph_separator) == U_PARAGRAPH_SEPARATOR);
static_assert(static_cast<int>(Category::control) == U_CONTROL_CHAR);
static_assert(static_cast<int>(Category::format) == U_FORMAT_CHAR);
static_assert(static_cast<int>(Category::private_use) == U_PRIVATE_USE_CHAR);
static_assert(static_cast<int>(Category::surrogate) == U_SURROGATE);
static_assert(static_cast<int>(Category::dash_punctuation) == U_DASH_PUNCTUATION);
static_assert(static_cast<int>(Category::open_punctuation) == U_START_PUNCTUATION);
static_assert(static_cast<int>(Category::close_punctuation) == U_END_PUNCTUATION);
static_assert(static_cast<int>(Category::connector_punctuation) == U_CONNECTOR_PUNCTUATION);
static_assert(static_cast<int>(Category::other_punctuation) == U_OTHER_PUNCTUATION);
static_assert(static_cast<int>(Category::math_symbol) == U_MATH_SYMBOL);
static_assert(static_cast<int>(Category::currency_symbol) == U_CURRENCY_SYMBOL);
static_assert(static_cast<int>(Category::modifier_symbol) == U_MODIFIER_SYMBOL);
static_assert(static_cast<int>(Category::other_symbol) == U_OTHER_SYMBOL);
static_assert(static_cast<int>(Category::initial_punctuation) == U_INITIAL_PUNCTUATION);
static_assert(static_cast<int>(Category::final_punctuation) == U_FINAL_PUNCTUATION);
static_assert(U_CHAR_CATEGORY_COUNT <= 1 << unitext::tables::kCategoryBits);

constexpr UChar32 kCodePointEnd = 0x110000;

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// `values` as the body of a braced initializer, a few to a line.
template <class T, class Write>
void write_items(std::ostream& out, const std::vector<T>& values, int per_line, Write write) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % per_line == 0 ? "\n    " : " ");
        write(out, values[i]);
        out << ',';
    }
    out << '\n';
}

void write_numbers(std::ostream& out, std::string_view name, const std::vector<std::uint32_t>& values) {
    out << "constexpr std::uint32_t " << name << "Data[] = {";
    write_items(out, values, 8, [](std::ostream& o, std::uint32_t v) { o << hex(v); });
    out << "};\nconst std::span<const std::uint32_t> " << name << " = " << name << "Data;\n\n";
}

std::vector<std::uint32_t> category_runs() {
    std::vector<std::uint32_t> runs;
    int previous = -1;
    for (UChar32 c = 0; c < kCodePointEnd; ++c) {
        const int category = u_charType(c);
        if (category == previous) continue;
        runs.push_back((static_cast<std::uint32_t>(c) << unitext::tables::kCategoryBits) |
                       static_cast<std::uint32_t>(category));
        previous = category;
    }
    return runs;
}

std::vector<std::uint32_t> boundaries(UProperty property) {
    std::vector<std::uint32_t> switches;
    bool previous = false;
    for (UChar32 c = 0; c < kCodePointEnd; ++c) {
        const bool has = u_hasBinaryProperty(c, property) != 0;
        if (has == previous) continue;
        switches.push_back(static_cast<std::uint32_t>(c));
        previous = has;
    }
    return switches;
}

// The full lower case of `c` on its own, in the root locale, as code points.
std::vector<UChar32> lower_of(UChar32 c) {
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, c);
    UChar lowered[16];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t lowered_length = u_strToLower(lowered, 16, source, length, "", &error);
    std::vector<UChar32> code_points;
    if (U_FAILURE(error)) return {c};
    for (int32_t i = 0; i < lowered_length;) {
        UChar32 d;
        U16_NEXT(lowered, i, lowered_length, d);
        code_points.push_back(d);
    }
    return code_points;
}

struct Lower {
    std::vector<unitext::tables::LowerRun> runs;
    std::vector<std::pair<UChar32, std::string>> expansions;
};

Lower lower_mappings() {
    Lower lower;
    for (UChar32 c = 0; c < kCodePointEnd; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const std::vector<UChar32> mapped = lower_of(c);
        if (mapped.size() == 1 && mapped[0] == c) continue;
        if (mapped.size() > 1) {
            std::string utf8;
            for (UChar32 d : mapped) {
                char encoded[4];
                int32_t n = 0;
                U8_APPEND_UNSAFE(encoded, n, d);
                utf8.append(encoded, static_cast<std::size_t>(n));
            }
            lower.expansions.emplace_back(c, utf8);
            continue;
        }
        const std::int32_t delta = mapped[0] - c;
        auto& runs = lower.runs;
        if (!runs.empty()) {
            auto& run = runs.back();
            const std::uint32_t last = run.first + (run.count - 1u) * run.step;
            const std::uint32_t gap = static_cast<std::uint32_t>(c) - last;
            const bool fits = run.delta == delta && run.count < 0xFFFF &&
                              (run.count == 1 ? gap == 1 || gap == 2 : gap == run.step);
            if (fits) {
                if (run.count == 1) run.step = static_cast<std::uint16_t>(gap);
                ++run.count;
                continue;
            }
        }
        runs.push_back({static_cast<std::uint32_t>(c), 1, 1, delta});
    }
    return lower;
}

// A C++ string literal of `bytes`, every byte escaped.
std::string literal(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char b : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
        out += escaped;
    }
    return out + '"';
}

std::string tables_source() {
    std::ostringstream out;
    out << "// Written by make_tables from ICU " U_ICU_VERSION " (Unicode " U_UNICODE_VERSION
           "); do not edit.\n"
           "#include \"unitext/tables.h\"\n\n"
           "namespace unitext::tables {\n\n";
    write_numbers(out, "kCategoryRuns", category_runs());
    write_numbers(out, "kWhiteSpace", boundaries(UCHAR_WHITE_SPACE));
    write_numbers(out, "kAlphabetic", boundaries(UCHAR_ALPHABETIC));
    write_numbers(out, "kGraphemeExtend", boundaries(UCHAR_GRAPHEME_EXTEND));
    write_numbers(out, "kCased", boundaries(UCHAR_CASED));
    write_numbers(out, "kCaseIgnorable", boundaries(UCHAR_CASE_IGNORABLE));

    const Lower lower = lower_mappings();
    out << "constexpr LowerRun kLowerRunsData[] = {";
    write_items(out, lower.runs, 3, [](std::ostream& o, const LowerRun& r) {
        o << '{' << hex(r.first) << ", " << r.count << ", " << r.step << ", " << r.delta << '}';
    });
    out << "};\nconst std::span<const LowerRun> kLowerRuns = kLowerRunsData;\n\n";
    out << "constexpr LowerExpansion kLowerExpansionsData[] = {";
    write_items(out, lower.expansions, 1, [](std::ostream& o, const std::pair<UChar32, std::string>& e) {
        o << '{' << hex(static_cast<std::uint32_t>(e.first)) << ", " << literal(e.second) << '}';
    });
    out << "};\nconst std::span<const LowerExpansion> kLowerExpansions = kLowerExpansionsData;\n\n"
           "}  // namespace unitext::tables\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_tables OUTPUT.cpp\n", stderr);
        return 2;
    }
    const std::string source = tables_source();
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << source;
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
