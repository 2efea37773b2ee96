#include "strictjson/text_reader.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <string>

#include "strictjson/escapes.h"
#include "strictjson/fill.h"
#include "strictjson/found.h"
#include "strictjson/release.h"
#include "unitext/ascii.h"
#include "unitext/byte_scan.h"
#include "unitext/code_points.h"

namespace strictjson {

namespace {

using detail::Fail;
using detail::Number;
using detail::Status;

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListComma = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectComma = "expected `,` or `}`";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kOutOfRange = "number out of range";
constexpr std::string_view kControl = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kKeyNotString = "key must be a string";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kHexEnd = "unexpected end of hex escape";
constexpr std::string_view kRecursion = "recursion limit exceeded";
// Text arrives as bytes; a decoded string must still be UTF-8, or the value
// could not be written out again.
constexpr std::string_view kInvalidUnicode = "invalid unicode code point";

constexpr int kNestingBudget = 128;

constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Bytes at which a string scan stops: the closing quote, a backslash, a
// control byte; a decoded string stops at the first byte of every non-ASCII
// character too, to check it where it lies.
constexpr unitext::StopBytes kSkippedStringStops{.controls = true, .exact = {'"', '\\'}, .exact_count = 2};
constexpr unitext::StopBytes kStringStops{
    .controls = true, .non_ascii = true, .exact = {'"', '\\'}, .exact_count = 2};

// What each one-letter escape stands for; 0 where the letter is none.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> decoded{};
    for (const ShortEscape& escape : kShortEscapes)
        decoded[static_cast<unsigned char>(escape.letter)] = escape.byte;
    return decoded;
}();

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The power of ten of the leading digit of a well-formed JSON number; only
// asked when a conversion left the range of a double, to tell a number too
// large from one too small to be anything but zero.
std::int64_t leading_power(std::string_view number) {
    if (number.front() == '-') number.remove_prefix(1);
    const auto e_at = number.find_first_of("eE");
    std::int64_t exponent = 0;
    if (e_at != std::string_view::npos) {
        auto digits = number.substr(e_at + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (negative) exponent = -exponent;
        number = number.substr(0, e_at);
    }
    const auto point = number.find('.');
    const auto whole = number.substr(0, point);
    if (whole != "0") return static_cast<std::int64_t>(whole.size()) - 1 + exponent;
    const auto fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    const auto zeros = fraction.find_first_not_of('0');
    return -static_cast<std::int64_t>(zeros == std::string_view::npos ? fraction.size() : zeros) - 1 +
           exponent;
}

const FieldSpec kTextElement{"", Kind::Text};

class Reader {
  public:
    Reader(std::string_view text, Skipped skipped)
        : begin_(text.data()), p_(begin_), end_(begin_ + text.size()), skipped_(skipped) {}

    std::size_t index() const { return static_cast<std::size_t>(p_ - begin_); }

    // One JSON value of any kind, as a generic value.
    std::expected<nlohmann::json, Fail> value() {
        const int c = peek_ws();
        switch (c) {
            case -1:
                return at_peek(kEofValue);
            case 'n':
                STRICTJSON_TRY(literal(c));
                return nlohmann::json(nullptr);
            case 't':
            case 'f':
                STRICTJSON_TRY(literal(c));
                return nlohmann::json(c == 't');
            case '"': {
                ++p_;
                auto text = string(scratch_);
                STRICTJSON_TRY(text);
                return nlohmann::json(std::string(*text));
            }
            case '[':
                return array_value();
            case '{':
                return object_value();
            default:
                break;
        }
        if (c != '-' && !is_digit(c)) return at_peek(kExpectedValue);
        Number n;
        STRICTJSON_TRY(number(n));
        switch (n.tag) {
            case Number::Tag::Unsigned:
                return nlohmann::json(n.u);
            case Number::Tag::Signed:
                return nlohmann::json(n.i);
            case Number::Tag::Float:
                break;
        }
        return nlohmann::json(n.f);
    }

    // One value read as the field's kind into its storage.
    Status field(const FieldSpec& f, void* slot) {
        int c = peek_ws();
        if (c == 'n' && f.nullable) return literal(c);
        if (c == -1) return at_peek(kEofValue);
        switch (f.kind) {
            case Kind::Text: {
                if (c != '"') return wrong_type(detail::expected_of(f));
                ++p_;
                auto text = string(scratch_);
                STRICTJSON_TRY(text);
                detail::storage<std::string>(f, slot).assign(*text);
                return {};
            }
            case Kind::Bool:
                if (c != 't' && c != 'f') return wrong_type(detail::expected_of(f));
                STRICTJSON_TRY(literal(c));
                detail::storage<bool>(f, slot) = c == 't';
                return {};
            case Kind::I32:
            case Kind::U8:
            case Kind::U64:
            case Kind::F64: {
                if (c != '-' && !is_digit(c)) return wrong_type(detail::expected_of(f));
                Number n;
                STRICTJSON_TRY(number(n));
                auto stored = detail::store_number(f, n, slot);
                if (!stored) stored.error().at = index();
                return stored;
            }
            case Kind::TextList: {
                if (c != '[') return wrong_type(detail::expected_of(f));
                auto& texts = detail::storage<std::vector<std::string>>(f, slot);
                return elements([&] { return field(kTextElement, &texts.emplace_back()); });
            }
            case Kind::RecordList:
                if (c != '[') return wrong_type(detail::expected_of(f));
                return elements([&] { return record(*f.shape, f.add(slot, {})); });
            case Kind::RecordMap: {
                if (c != '{') return wrong_type(detail::expected_of(f));
                return members(
                    [&](std::string&& name) { return record(*f.shape, f.add(slot, std::move(name))); });
            }
            case Kind::Record:
                break;
        }
        if (c != '[' && c != '{') return wrong_type(detail::expected_of(f));
        return record(*f.shape, f.add(slot, {}));
    }

    // Only white space may follow the value.
    Status end() {
        if (peek_ws() != -1) return at_peek(kTrailingCharacters);
        return {};
    }

  private:
    std::unexpected<Fail> at_here(std::string_view message) const {
        return std::unexpected(Fail{std::string(message), index()});
    }
    // Names the byte about to be read (or the end of the text).
    std::unexpected<Fail> at_peek(std::string_view message) const {
        return std::unexpected(Fail{std::string(message), std::min(index() + 1, size())});
    }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

    int peek_ws() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r')) ++p_;
        return p_ == end_ ? -1 : static_cast<unsigned char>(*p_);
    }

    Status enter() {
        if (--budget_ == 0) return at_peek(kRecursion);
        ++p_;
        return {};
    }

    // null, true or false, from its first letter `c`, which has been peeked
    // at but not read.
    Status literal(int c) {
        const std::string_view rest = c == 'n' ? "ull" : c == 't' ? "rue" : "alse";
        ++p_;
        for (char expected : rest) {
            if (p_ == end_) return at_here(kEofValue);
            if (*p_++ != expected) return at_here(kExpectedIdent);
        }
        return {};
    }

    // A number at its sign or first digit, converted: integers without
    // fraction or exponent stay integers while they fit.
    Status number(Number& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return at_here(kEofValue);
        const int lead = static_cast<unsigned char>(*p_++);
        std::uint64_t significand = 0;
        bool is_float = false;
        bool nonzero = lead != '0';
        if (lead == '0') {
            if (p_ != end_ && is_digit(*p_)) return at_peek(kInvalidNumber);
        } else if (is_digit(lead)) {
            significand = static_cast<std::uint64_t>(lead - '0');
            for (; p_ != end_ && is_digit(*p_); ++p_) {
                const auto digit = static_cast<std::uint64_t>(*p_ - '0');
                if (significand > (UINT64_MAX - digit) / 10)
                    is_float = true;
                else
                    significand = significand * 10 + digit;
            }
        } else {
            return at_here(kInvalidNumber);
        }
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            const char* digits = p_;
            for (; p_ != end_ && is_digit(*p_); ++p_) nonzero |= *p_ != '0';
            if (p_ == digits) return at_peek(p_ == end_ ? kEofValue : kInvalidNumber);
            is_float = true;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            bool negative_exponent = false;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) negative_exponent = *p_++ == '-';
            if (p_ == end_) return at_here(kEofValue);
            if (!is_digit(*p_)) {
                ++p_;
                return at_here(kInvalidNumber);
            }
            std::int32_t exponent = *p_++ - '0';
            for (; p_ != end_ && is_digit(*p_);) {
                const int digit = *p_++ - '0';
                if (exponent > INT32_MAX / 10 || (exponent == INT32_MAX / 10 && digit > INT32_MAX % 10)) {
                    // An exponent beyond 32 bits: infinite unless it shrinks the number.
                    if (nonzero && !negative_exponent) return at_here(kOutOfRange);
                    while (p_ != end_ && is_digit(*p_)) ++p_;
                    out = {Number::Tag::Float, 0, 0, negative ? -0.0 : 0.0};
                    return {};
                }
                exponent = exponent * 10 + digit;
            }
            is_float = true;
        }
        if (!is_float) {
            if (!negative)
                out = {Number::Tag::Unsigned, significand, 0, 0};
            else if (significand == 0)
                out = {Number::Tag::Float, 0, 0, -0.0};
            else if (significand <= std::uint64_t{1} << 63)
                out = {Number::Tag::Signed, 0, static_cast<std::int64_t>(0 - significand), 0};
            else
                out = {Number::Tag::Float, 0, 0, -static_cast<double>(significand)};
            return {};
        }
        double value = 0;
        const auto converted = std::from_chars(start, p_, value);
        if (converted.ec == std::errc::result_out_of_range) {
            if (leading_power({start, static_cast<std::size_t>(p_ - start)}) >= 0)
                return at_here(kOutOfRange);
            value = negative ? -0.0 : 0.0;
        }
        out = {Number::Tag::Float, 0, 0, value};
        return {};
    }

    Status hex4(std::uint16_t& out) {
        if (end_ - p_ < 4) {
            p_ = end_;
            return at_here(kEofString);
        }
        int value = 0;
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
            const int digit = hex_value(static_cast<unsigned char>(p_[k]));
            ok &= digit >= 0;
            value = value * 16 + digit;
        }
        p_ += 4;
        if (!ok) return at_here(kInvalidEscape);
        out = static_cast<std::uint16_t>(value);
        return {};
    }

    // After the u of a \u escape; surrogates must come in pairs.
    Status unicode_escape(std::string& out) {
        std::uint16_t high = 0;
        STRICTJSON_TRY(hex4(high));
        if (high >= 0xDC00 && high <= 0xDFFF) return at_here(kLoneSurrogate);
        if (high < 0xD800 || high > 0xDBFF) {
            unitext::append_code_point(out, static_cast<unitext::CodePoint>(high));
            return {};
        }
        for (char expected : {'\\', 'u'}) {
            if (p_ == end_) return at_here(kEofString);
            if (*p_++ != expected) return at_here(kHexEnd);
        }
        std::uint16_t low = 0;
        STRICTJSON_TRY(hex4(low));
        if (low < 0xDC00 || low > 0xDFFF) return at_here(kLoneSurrogate);
        unitext::append_code_point(
            out, static_cast<unitext::CodePoint>(
                     ((static_cast<char32_t>(high - 0xD800) << 10) | (low - 0xDC00)) + 0x10000));
        return {};
    }

    Status escape(std::string& out) {
        if (p_ == end_) return at_here(kEofString);
        const auto letter = static_cast<unsigned char>(*p_++);
        if (kEscapes[letter]) {
            out += kEscapes[letter];
            return {};
        }
        if (letter == 'u') return unicode_escape(out);
        return at_here(kInvalidEscape);
    }

    // Moves past the plain bytes of a string and the well-formed characters
    // among them, up to the closing quote, a backslash, a control byte or the
    // end of the text; an ill-formed sequence is passed over and noted.
    // Checking the raw runs between escapes is checking the decoded string:
    // an escape always decodes to whole characters, and a character never
    // goes on into the ASCII byte that ends a run.
    void scan_plain(bool& ill_formed) {
        for (;;) {
            p_ = unitext::find_stop<kStringStops>(p_, end_);
            if (p_ == end_ || unitext::is_ascii(*p_)) return;
            std::size_t i = 0;
            ill_formed |=
                unitext::next_code_point({p_, static_cast<std::size_t>(end_ - p_)}, i) == unitext::kIllFormed;
            p_ += i;
        }
    }

    // A string after its opening quote, decoded. The result points into the
    // text when there was nothing to decode, else into scratch.
    std::expected<std::string_view, Fail> string(std::string& scratch) {
        const char* segment = p_;
        bool copied = false;
        bool ill_formed = false;
        for (;;) {
            scan_plain(ill_formed);
            if (p_ == end_) return at_here(kEofString);
            if (*p_ == '"') {
                std::string_view text(segment, static_cast<std::size_t>(p_ - segment));
                if (copied) text = scratch.append(text);
                ++p_;
                if (ill_formed) return at_here(kInvalidUnicode);
                return text;
            }
            if (*p_ == '\\') {
                if (!copied) scratch.clear();
                copied = true;
                scratch.append(segment, p_);
                ++p_;
                STRICTJSON_TRY(escape(scratch));
                segment = p_;
                continue;
            }
            ++p_;
            return at_here(kControl);
        }
    }

    // A string after its opening quote, checked for syntax only.
    Status skip_string() {
        for (;;) {
            p_ = unitext::find_stop<kSkippedStringStops>(p_, end_);
            if (p_ == end_) return at_here(kEofString);
            if (*p_ == '"') {
                ++p_;
                return {};
            }
            if (*p_ != '\\') return at_here(kControl);
            ++p_;
            if (p_ == end_) return at_here(kEofString);
            const auto letter = static_cast<unsigned char>(*p_++);
            if (kEscapes[letter]) continue;
            if (letter != 'u') return at_here(kInvalidEscape);
            std::uint16_t ignored = 0;
            STRICTJSON_TRY(hex4(ignored));
        }
    }

    // A number checked for syntax only, from its sign or first digit.
    Status skip_number() {
        if (*p_ == '-') ++p_;
        if (p_ == end_) return at_here(kInvalidNumber);
        const char lead = *p_++;
        if (lead == '0') {
            if (p_ != end_ && is_digit(*p_)) return at_peek(kInvalidNumber);
        } else if (is_digit(lead)) {
            while (p_ != end_ && is_digit(*p_)) ++p_;
        } else {
            return at_here(kInvalidNumber);
        }
        if (p_ != end_ && *p_ == '.') {
            const char* digits = ++p_;
            while (p_ != end_ && is_digit(*p_)) ++p_;
            if (p_ == digits) return at_peek(kInvalidNumber);
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_) return at_here(kInvalidNumber);
            if (!is_digit(*p_++)) return at_here(kInvalidNumber);
            while (p_ != end_ && is_digit(*p_)) ++p_;
        }
        return {};
    }

    // A value under a key the record does not know: any well-formed JSON of
    // any depth, walked without recursion and without the nesting budget.
    // When `keep` is given, the value's bytes and tokens go there.
    Status skip(RawValue* keep) {
        if (skipped_ == Skipped::Parsed && keep == nullptr) {
            auto parsed = value();
            STRICTJSON_TRY(parsed);
            release(*parsed);
            return {};
        }
        frames_.clear();
        peek_ws();
        const char* const start = p_;
        // Adds the token that began at `from` and ends where the reading is.
        auto token = [&](RawToken::Kind kind, const char* from) {
            if (keep)
                keep->tokens.push_back(
                    {kind, static_cast<std::size_t>(from - start), static_cast<std::size_t>(p_ - from)});
        };
        auto done = [&]() -> Status {
            if (keep) keep->text.assign(start, p_);
            return {};
        };
        char enclosing = 0;
        for (;;) {
            int c = peek_ws();
            const char* const from = p_;
            char frame = 0;
            switch (c) {
                case -1:
                    return at_peek(kEofValue);
                case 'n':
                case 't':
                case 'f':
                    STRICTJSON_TRY(literal(c));
                    token(RawToken::Kind::Scalar, from);
                    break;
                case '"':
                    ++p_;
                    STRICTJSON_TRY(skip_string());
                    token(RawToken::Kind::Scalar, from);
                    break;
                case '[':
                case '{':
                    if (enclosing) frames_.push_back(enclosing);
                    enclosing = 0;
                    ++p_;
                    frame = static_cast<char>(c);
                    token(c == '[' ? RawToken::Kind::BeginArray : RawToken::Kind::BeginObject, from);
                    break;
                default:
                    if (c != '-' && !is_digit(c)) return at_peek(kExpectedValue);
                    STRICTJSON_TRY(skip_number());
                    token(RawToken::Kind::Scalar, from);
            }
            bool accept_comma = false;
            if (frame) {
                accept_comma = false;
            } else if (enclosing) {
                frame = enclosing;
                enclosing = 0;
                accept_comma = true;
            } else if (!frames_.empty()) {
                frame = frames_.back();
                frames_.pop_back();
                accept_comma = true;
            } else {
                return done();
            }
            for (;;) {
                c = peek_ws();
                if (c == ',' && accept_comma) {
                    ++p_;
                    break;
                }
                if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                    ++p_;
                    token(frame == '[' ? RawToken::Kind::EndArray : RawToken::Kind::EndObject, p_ - 1);
                    if (frames_.empty()) return done();
                    frame = frames_.back();
                    frames_.pop_back();
                    accept_comma = true;
                    continue;
                }
                if (c == -1) return at_peek(frame == '[' ? kEofList : kEofObject);
                if (accept_comma) return at_peek(frame == '[' ? kExpectedListComma : kExpectedObjectComma);
                break;
            }
            if (frame == '{') {
                c = peek_ws();
                if (c == -1) return at_peek(kEofObject);
                if (c != '"') return at_peek(kKeyNotString);
                const char* const key = p_++;
                STRICTJSON_TRY(skip_string());
                token(RawToken::Kind::Key, key);
                STRICTJSON_TRY(colon());
            }
            enclosing = frame;
        }
    }

    // Whether another element follows in an array; at its first byte when
    // it does, at the closing bracket (unread) when not.
    std::expected<bool, Fail> next_element(bool& first) {
        const int c = peek_ws();
        if (c == -1) return at_peek(kEofList);
        if (c == ']') return false;
        if (first) {
            first = false;
            return true;
        }
        if (!take(',')) return at_peek(kExpectedListComma);
        const int after = peek_ws();
        if (after == ']') return at_peek(kTrailingComma);
        if (after == -1) return at_peek(kEofValue);
        return true;
    }

    // Whether another member follows in an object; at its key's opening
    // quote when it does, at the closing brace (unread) when not.
    std::expected<bool, Fail> next_key(bool& first) {
        const int c = peek_ws();
        if (c == -1) return at_peek(kEofObject);
        if (c == '}') return false;
        if (first) {
            first = false;
            if (c != '"') return at_peek(kKeyNotString);
            return true;
        }
        if (!take(',')) return at_peek(kExpectedObjectComma);
        const int after = peek_ws();
        if (after == '"') return true;
        if (after == '}') return at_peek(kTrailingComma);
        if (after == -1) return at_peek(kEofValue);
        return at_peek(kKeyNotString);
    }

    // Reads `c` when it is the next byte after white space.
    bool take(char c) {
        if (peek_ws() != static_cast<unsigned char>(c)) return false;
        ++p_;
        return true;
    }

    Status colon() {
        if (take(':')) return {};
        return at_peek(peek_ws() == -1 ? kEofObject : kExpectedColon);
    }

    // The close of a record's array form: a surplus element is an error.
    Status end_record_array() {
        if (take(']')) return {};
        if (peek_ws() == -1) return at_peek(kEofList);
        if (take(',') && peek_ws() == ']') return at_peek(kTrailingComma);
        return at_peek(kTrailingCharacters);
    }

    // The close of a record's object form, reached only at its brace, or
    // after a duplicate key, where it leaves the white space behind it read.
    Status end_record_object() {
        if (take('}')) return {};
        const int c = peek_ws();
        if (c == -1) return at_peek(kEofObject);
        return at_peek(c == ',' ? kTrailingComma : kTrailingCharacters);
    }

    // A value of the wrong kind, read whole when it is a scalar so that the
    // message can name it; an array or object is named without reading it.
    Status wrong_type(std::string_view expected) {
        std::string found;
        bool found_is_string = false;
        const int c = peek_ws();
        switch (c) {
            case 'n':
                STRICTJSON_TRY(literal(c));
                found = kFoundNull;
                break;
            case 't':
            case 'f':
                STRICTJSON_TRY(literal(c));
                found = found_bool(c == 't');
                break;
            case '"': {
                ++p_;
                auto text = string(scratch_);
                STRICTJSON_TRY(text);
                found = found_string(*text);
                found_is_string = true;
                break;
            }
            case '[':
                found = kFoundSequence;
                break;
            case '{':
                found = kFoundMap;
                break;
            default: {
                if (c != '-' && !is_digit(c)) return at_peek(kExpectedValue);
                Number n;
                STRICTJSON_TRY(number(n));
                found = detail::found_number(n);
            }
        }
        return detail::wrong_type_fail(found, found_is_string, expected, index());
    }

    Status record(const Shape& shape, void* target) {
        const int c = peek_ws();
        if (c == -1) return at_peek(kEofValue);
        if (c != '{' && (c != '[' || shape.object_form_only)) return wrong_type(struct_expected(shape.name));
        STRICTJSON_TRY(enter());
        Status read = c == '[' ? array_form(shape, target) : object_form(shape, target);
        if (!read && read.error().at != detail::kUnplaced) return read;
        Status closed = c == '[' ? end_record_array() : end_record_object();
        ++budget_;
        if (!read) {
            read.error().at = index();
            return read;
        }
        return closed;
    }

    Status array_form(const Shape& shape, void* target) {
        bool first = true;
        for (std::size_t k = 0; k < shape.fields.size(); ++k) {
            const FieldSpec& f = shape.fields[k];
            auto more = next_element(first);
            STRICTJSON_TRY(more);
            if (*more) {
                STRICTJSON_TRY(field(f, f.slot(target)));
            } else if (f.presence != Presence::Defaulted) {
                return detail::fail(invalid_length(k, struct_with_elements(shape.name, shape.fields.size())));
            }
        }
        return {};
    }

    Status object_form(const Shape& shape, void* target) {
        assert(shape.fields.size() <= kMaxFields);
        std::uint64_t seen = 0;
        STRICTJSON_TRY(each_member([&](std::string_view key) -> Status {
            const auto index = field_index(shape, key);
            if (!index) {
                RawValue* keep = nullptr;
                if (shape.others) {
                    auto& kept = *static_cast<std::vector<RawMember>*>(shape.others(target));
                    keep = &kept.emplace_back(RawMember{std::string(key), {}}).value;
                }
                STRICTJSON_TRY(colon());
                return skip(keep);
            }
            const FieldSpec& f = shape.fields[*index];
            const auto bit = std::uint64_t{1} << *index;
            if (seen & bit) return detail::fail(duplicate_field(f.key));
            seen |= bit;
            STRICTJSON_TRY(colon());
            return field(f, f.slot(target));
        }));
        return detail::require_present(shape, seen);
    }

    // The members of an object after its brace, up to its closing brace,
    // which is left unread: read(decoded key) is called at each key's end
    // and reads the colon and the value. The key lives in scratch until a
    // string is read again.
    template <class Read>
    Status each_member(Read&& read) {
        bool first = true;
        for (;;) {
            auto more = next_key(first);
            STRICTJSON_TRY(more);
            if (!*more) return {};
            ++p_;
            auto key = string(scratch_);
            STRICTJSON_TRY(key);
            STRICTJSON_TRY(read(*key));
        }
    }

    // The elements of an array at its bracket, each read by read().
    template <class Read>
    Status elements(Read&& read) {
        STRICTJSON_TRY(enter());
        bool first = true;
        for (;;) {
            auto more = next_element(first);
            STRICTJSON_TRY(more);
            if (!*more) break;
            STRICTJSON_TRY(read());
        }
        ++p_;
        ++budget_;
        return {};
    }

    // The members of an object at its brace, each value read by
    // read(decoded key).
    template <class Read>
    Status members(Read&& read) {
        STRICTJSON_TRY(enter());
        STRICTJSON_TRY(each_member([&](std::string_view key) -> Status {
            std::string name(key);
            STRICTJSON_TRY(colon());
            return read(std::move(name));
        }));
        ++p_;
        ++budget_;
        return {};
    }

    // What is read so far is released, not destroyed, when the reading
    // fails or memory runs out: the value may be as large as memory.
    std::expected<nlohmann::json, Fail> array_value() {
        nlohmann::json out = nlohmann::json::array();
        const ReleaseOnExit release_out(out);
        auto& items = out.get_ref<nlohmann::json::array_t&>();
        STRICTJSON_TRY(elements([&]() -> Status {
            auto item = value();
            STRICTJSON_TRY(item);
            const ReleaseOnExit release_item(*item);
            items.push_back(std::move(*item));
            return {};
        }));
        return out;
    }

    std::expected<nlohmann::json, Fail> object_value() {
        nlohmann::json out = nlohmann::json::object();
        const ReleaseOnExit release_out(out);
        auto& entries = out.get_ref<nlohmann::json::object_t&>();
        STRICTJSON_TRY(members([&](std::string&& name) -> Status {
            auto member = value();
            STRICTJSON_TRY(member);
            const ReleaseOnExit release_member(*member);
            // A repeated key's last value wins; the one it replaces is
            // released first, since assigning over it would destroy it the
            // way that takes memory.
            const auto [entry, inserted] = entries.try_emplace(std::move(name));
            if (!inserted) release(entry->second);
            entry->second = std::move(*member);
            return {};
        }));
        return out;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    Skipped skipped_;
    int budget_ = kNestingBudget;
    std::string scratch_;
    std::string frames_;
};

}  // namespace

ReadError error_at(std::string_view text, std::string message, std::size_t p) {
    p = std::min(p, text.size());
    const auto before = text.substr(0, p);
    const auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto last_feed = before.rfind('\n');
    const auto column = last_feed == std::string_view::npos ? p : p - last_feed - 1;
    return ReadError{std::move(message), line, column};
}

namespace {

ReadError placed(std::string_view text, detail::Fail&& fail, std::size_t p) {
    ReadError placed_error = error_at(text, {}, p);
    return detail::read_error_of(std::move(fail), placed_error.line, placed_error.column);
}

}  // namespace

std::expected<nlohmann::json, ReadError> parse_json(std::string_view text) {
    Reader reader(text, Skipped::Scanned);
    auto value = reader.value();
    if (!value) return std::unexpected(placed(text, std::move(value.error()), value.error().at));
    const ReleaseOnExit release_value(*value);
    if (auto ended = reader.end(); !ended)
        return std::unexpected(placed(text, std::move(ended.error()), ended.error().at));
    return std::move(*value);
}

std::expected<void, ReadError> read_text(std::string_view text, const FieldSpec& root, void* target,
                                         Skipped skipped) {
    Reader reader(text, skipped);
    Status read = reader.field(root, root.slot(target));
    if (read) read = reader.end();
    if (!read) {
        auto& fail = read.error();
        const auto at = fail.at == detail::kUnplaced ? reader.index() : fail.at;
        return std::unexpected(placed(text, std::move(fail), at));
    }
    return {};
}

}  // namespace strictjson
