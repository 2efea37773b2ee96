/*
 * Tests the UTF-8 helpers against ICU as the oracle: lossy repair in place and by copy, finding
 * the first ill-formed byte, trimming white space, and escaping terminal controls. The local
 * helpers icu_valid and icu_trimmed rebuild each expected answer with ICU's U8_NEXT, and encode
 * turns a code point into its UTF-8 bytes. Checks mix fixed cases, loops over every non-surrogate
 * code point, and random byte strings from fixed seeds so that any failure repeats on the next
 * run.
 */
#include "unitext/text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>

#include "unitext/code_points.h"

namespace unitext {
namespace {

// ICU's own lossy reading: U+FFFD for each ill-formed stretch U8_NEXT skips.
std::string icu_valid(std::string_view text) {
    std::string out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past either one well-formed sequence or one maximal ill-formed subpart,
        // leaving c negative in the latter case, so each subpart yields exactly one U+FFFD.
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        char encoded[4];
        std::int32_t n = 0;
        // After the replacement above c is a scalar value, so at most four bytes are written and
        // encoded has room for them.
        U8_APPEND_UNSAFE(encoded, n, c);
        out.append(encoded, static_cast<std::size_t>(n));
    }
    return out;
}

// Callers pass only non-surrogate code points, which need between one and four bytes.
std::string encode(UChar32 c) {
    char encoded[4];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(encoded, n, c);
    return std::string(encoded, static_cast<std::size_t>(n));
}

TEST(ToValidUtf8, ReplacesEachMaximalSubpartOnce) {
    struct Case {
        std::string_view in, out;
    };
    // The expectations show the rule: a truncated sequence is one replacement, while the overlong
    // and surrogate forms get one replacement per byte because no prefix of them can begin a
    // well-formed sequence.
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC3\x28", "\xEF\xBF\xBD("},
        {"a\xE2\x82", "a\xEF\xBF\xBD"},  // a truncated sequence is one subpart
        {"\xF0\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: four
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
        {"\xFF x", "\xEF\xBF\xBD x"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_valid_utf8(c.in), c.out) << c.in;
}

TEST(ToValidUtf8, AgreesWithIcuOnRandomBytes) {
    // The fixed seed makes every run see the same bytes; lengths cycle from 0 to 8 through round %
    // 9, so the empty string and short fragments are covered often.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<std::size_t>(round % 9), '\0');
        for (char& b : text) b = static_cast<char>(byte(random));
        ASSERT_EQ(to_valid_utf8(text), icu_valid(text));
    }
}

// Long ASCII runs are passed over sixteen and eight bytes at a time: a
// sequence at every place around those blocks, and at the very end, is
// still kept, replaced or shown exactly as a byte at a time would.
TEST(ToValidUtf8, SequencesAtEveryPlaceOfLongAsciiRuns) {
    // The pieces are well-formed, truncated and lone lead or continuation bytes, a surrogate
    // encoding, C0 and C1 controls, DEL and line ends, so every function under test meets each
    // kind at each offset.
    const std::string_view pieces[] = {
        "\xC3\xA9",     "\xC3",         "\xE2\x82", "\xF0\x9F\x98\x80",
        "\xF0\x9F\x98", "\xED\xA0\x80", "\xFF",     "\x80",
        "\xC2\x85",     "\xC2",         "\x1B",     "\x7F",
        "\r",           "\r\n",         "\n",
    };
    for (const std::string_view piece : pieces) {
        // Runs of 0 to 40 letters before the piece cross several 16-byte blocks, and the after
        // lengths sit on either side of 8 and 16, so the piece ends just before, on and past a
        // block edge.
        for (std::size_t before = 0; before <= 40; ++before) {
            for (const std::size_t after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                const std::string text =
                    std::string(before, 'a') + std::string(piece) + std::string(after, 'b');
                const std::string valid = icu_valid(text);
                ASSERT_EQ(to_valid_utf8(text), valid) << before << " " << after;
                std::string in_place = text;
                make_valid_utf8(in_place);
                ASSERT_EQ(in_place, valid) << before << " " << after;
                // Any piece that repair changes starts at offset before, so the first ill-formed
                // byte is there; when repair leaves the text unchanged, first_ill_formed must
                // return the text's size.
                const std::size_t bad = valid == text ? text.size() : before;
                ASSERT_EQ(first_ill_formed(text, 0), bad) << before << " " << after;
                // The runs around the piece are plain letters that need no escape, so escaping the
                // whole text must equal escaping the piece alone between the untouched runs.
                ASSERT_EQ(escape_controls(text),
                          std::string(before, 'a') + escape_controls(piece) + std::string(after, 'b'))
                    << before << " " << after;
            }
        }
    }
}

TEST(MakeValidUtf8, LeavesWellFormedTextWhereItLies) {
    // With 65536 letters plus the five bytes of the word, the text is large enough that a needless
    // copy would show up as a moved data pointer.
    std::string text = std::string(1 << 16, 'a') + "caf\xC3\xA9";
    const char* const before = text.data();
    make_valid_utf8(text);
    EXPECT_EQ(text.data(), before);
    EXPECT_EQ(text.size(), (1u << 16) + 5);

    // A lone lead byte after the same long run is still found: it becomes U+FFFD and the
    // parenthesis after it is kept.
    text = std::string(1 << 16, 'a') + "\xC3(";
    make_valid_utf8(text);
    EXPECT_EQ(text, std::string(1 << 16, 'a') + "\xEF\xBF\xBD(");
}

TEST(TrimWhiteSpace, CutsEveryWhiteSpaceCharacterAtBothEndsOnly) {
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const std::string ch = encode(c);
        // Putting the character at both ends and in the middle proves that only the ends are cut;
        // with a space, " a b " trims to "a b", and any non-white-space character leaves the text
        // as it was.
        const std::string text = ch + "a" + ch + "b" + ch;
        const std::string_view trimmed = trim_white_space(text);
        if (u_isUWhiteSpace(c)) {
            ASSERT_EQ(trimmed, "a" + ch + "b") << std::hex << c;
        } else {
            ASSERT_EQ(trimmed, text) << std::hex << c;
        }
    }
}

// ICU's reading: the first and the last character that is no white space.
std::string_view icu_trimmed(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // begin starts past the end and end at zero, so an empty or all-white-space text leaves begin
    // >= end and yields an empty view.
    std::size_t begin = text.size(), end = 0;
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // An ill-formed stretch (c < 0) counts as non-white-space, so it stops the trim, the same
        // way the lone byte is kept in the edge cases.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            begin = std::min(begin, static_cast<std::size_t>(start));
            // end moves past each kept character, so after the loop it lies just after the last
            // one.
            end = static_cast<std::size_t>(i);
        }
    }
    return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

TEST(TrimWhiteSpace, AgreesWithIcuOnMixturesOfWhiteSpaceAndBrokenSequences) {
    // Pieces that end or start in the middle of one another's sequences.
    const std::string pieces[] = {
        " ",    "\n",   "\xC2\x85",     "\xC2\xA0", "\xE2\x80\xA8", "\xE3\x80\x80", "\xE2\x80",    "\x80",
        "\xA8", "\xC2", "\xF0\x90\x80", "x",        "\xED\xA0",     "\xF4\x90",     "\xE1\x9A\x80"};
    std::mt19937 random(7);
    // Joined pieces can merge into new sequences or split one apart; round % 7 gives texts of zero
    // to six pieces.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (int k = round % 7; k > 0; --k) text += pieces[pick(random)];
        ASSERT_EQ(trim_white_space(text), icu_trimmed(text));
    }
}

TEST(TrimWhiteSpace, EdgeCases) {
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space(" \t\n\xE3\x80\x80 "), "");  // U+3000 only
    EXPECT_EQ(trim_white_space("  two words\n"), "two words");
    EXPECT_EQ(trim_white_space(" \xC3 "), "\xC3");  // an ill-formed byte is kept
    EXPECT_EQ(trim_white_space("x\xC2\x85"), "x");  // U+0085 NEXT LINE
}

TEST(EscapeControls, ShowsEveryTerminalControlAndKeepsTheRest) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain title", "plain title"},
        {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
        {"lines\nand\ttabs\r\nstay", "lines\nand\ttabs\r\nstay"},
        {"\x1b[2Jgone", "\\u{1b}[2Jgone"},
        {"\x1b]52;c;aGk=\x07", "\\u{1b}]52;c;aGk=\\u{7}"},
        {"over\rwrite", "over\\u{d}write"},
        {"end\r", "end\\u{d}"},
        {"\r\r\n", "\\u{d}\r\n"},
        {std::string_view("nul\0byte", 8), "nul\\u{0}byte"},
        {"del\x7f", "del\\u{7f}"},
        {"\xC2\x9B"
         "31m\xC2\x80\xC2\x9F",
         "\\u{9b}31m\\u{80}\\u{9f}"},
        {"\xC2\xA0nbsp \xC2\x85", "\xC2\xA0nbsp \\u{85}"},  // U+00A0 is no control; U+0085 is
        {"\xE2\xC2\x9B", "\xE2\\u{9b}"},                    // an ill-formed byte stays, the C1 after it not
        {"\x9B\xC2", "\x9B\xC2"},                           // lone bytes are no C1 characters
        {"\\u{1b}", "\\u{1b}"},                             // escaping twice changes nothing more
    };
    for (const Case& c : cases) EXPECT_EQ(escape_controls(c.in), c.out) << c.in;
}

TEST(EscapeControls, AgreesWithIcuOnWhatIsAControl) {
    // Every character alone, and after an ill-formed lead byte that must not
    // take it in.
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const std::string ch = encode(c);
        // Carriage return counts as a control here because, alone, it is escaped; only line feed
        // and tab are exempt.
        const bool control = u_charType(c) == U_CONTROL_CHAR && c != '\n' && c != '\t';
        std::string escaped;
        if (control) append_code_point_escape(escaped, c);
        const std::string expected = control ? escaped : ch;
        ASSERT_EQ(escape_controls(ch), expected) << std::hex << c;
        ASSERT_EQ(escape_controls("\xE2" + ch), "\xE2" + expected) << std::hex << c;
    }
}

TEST(EscapeControls, LeavesNoControlInRandomBytes) {
    std::mt19937 random(52);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<std::size_t>(round % 12), '\0');
        // About half the bytes are forced to 0xC2, the lead byte of the two-byte C1 controls, so
        // C1 characters and broken prefixes of them turn up often.
        for (char& b : text) b = static_cast<char>(byte(random) % 2 == 0 ? 0xC2 : byte(random));
        const std::string shown = escape_controls(text);
        const auto* s = reinterpret_cast<const std::uint8_t*>(shown.data());
        const auto length = static_cast<std::int32_t>(shown.size());
        for (std::int32_t i = 0; i < length;) {
            const std::int32_t start = i;
            UChar32 c;
            U8_NEXT(s, i, length, c);
            // A carriage return is a line end only when a line feed follows it, which is the one
            // form escape_controls keeps; ill-formed stretches give c < 0 and are not checked.
            const bool line_end = c == '\n' || (c == '\r' && i < length && s[i] == '\n');
            ASSERT_FALSE(c >= 0 && u_charType(c) == U_CONTROL_CHAR && c != '\t' && !line_end)
                << "at " << start << " of " << shown;
        }
    }
}

TEST(AppendCodePointEscape, WritesLowerCaseHexInBraces) {
    std::string out = "x";
    append_code_point_escape(out, 0x1B);
    append_code_point_escape(out, 0);
    append_code_point_escape(out, 0x9F);
    append_code_point_escape(out, 0x10FFFF);
    EXPECT_EQ(out, "x\\u{1b}\\u{0}\\u{9f}\\u{10ffff}");
}

}  // namespace
}  // namespace unitext
