#include "unitext/code_points.h"

#include <array>
#include <cstdint>

#include "unitext/ascii.h"
#include "unitext/byte_scan.h"

namespace unitext {

namespace {

// Lead bytes of the multi-byte forms: how many trail bytes follow, and the
// range the first of them must fall in. That range is what rules out the
// overlong forms (E0, F0), the surrogates (ED) and values above U+10FFFF
// (F4); the later trail bytes are always 80..BF. C0, C1 and F5..FF lead
// nothing.
struct LeadForm {
    std::uint8_t first_lead, last_lead;
    std::uint8_t trails;
    std::uint8_t low, high;
};

constexpr std::array<LeadForm, 8> kLeadForms = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

const LeadForm* form_of(std::uint8_t lead) {
    for (const auto& form : kLeadForms) {
        if (lead >= form.first_lead && lead <= form.last_lead) return &form;
    }
    return nullptr;
}

}  // namespace

CodePoint next_code_point(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(text[i++]);
    if (lead < 0x80) return lead;
    const LeadForm* form = form_of(lead);
    if (form == nullptr) return kIllFormed;
    // The lead's payload bits are those below its run of high one bits.
    CodePoint c = lead & (0x3F >> form->trails);
    std::uint8_t low = form->low;
    std::uint8_t high = form->high;
    for (int k = 0; k < form->trails; ++k) {
        if (i == text.size()) return kIllFormed;
        const auto trail = static_cast<std::uint8_t>(text[i]);
        if (trail < low || trail > high) return kIllFormed;
        c = (c << 6) | (trail & 0x3F);
        ++i;
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

std::size_t first_ill_formed(std::string_view text, std::size_t from) {
    // Most text is ASCII: its runs are passed over whole, without decoding.
    for (std::size_t i = find_stop<kNonAscii>(text, from); i < text.size();
         i = find_stop<kNonAscii>(text, i)) {
        const std::size_t start = i;
        if (next_code_point(text, i) == kIllFormed) return start;
    }
    return text.size();
}

bool is_well_formed(std::string_view text) {
    return first_ill_formed(text, 0) == text.size();
}

namespace {

// Moves i past one scalar value, ASCII without decoding.
void skip_scalar(std::string_view text, std::size_t& i) {
    if (is_ascii(text[i])) {
        ++i;
    } else {
        next_code_point(text, i);
    }
}

}  // namespace

std::u32string decode_lossy(std::string_view text) {
    std::u32string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) decoded.push_back(static_cast<char32_t>(next_scalar(text, i)));
    return decoded;
}

std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        skip_scalar(text, i);
    }
    return count;
}

std::string_view first_scalars(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t taken = 0; i < text.size() && taken < n; ++taken) {
        skip_scalar(text, i);
    }
    return text.substr(0, i);
}

void append_code_point(std::string& out, CodePoint c) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace unitext
