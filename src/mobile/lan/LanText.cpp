/*
 * Converts between UTF-8 and code points and never fails on bad input: what ValidSequence refuses
 * becomes U+FFFD. Decode and Sanitize both step through a text with it, and Append applies the
 * same limits in the other direction. CompareOrdinal works on decoded text and ranks code points
 * as their UTF-16 form would sort.
 */
#include "mobile/lan/LanText.h"

#include <algorithm>
#include <cstdint>

namespace qm::LanText {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Length of the valid sequence starting at s[i], or 0 when it is not valid.
size_t ValidSequence(std::string_view s, size_t i, char32_t& cp) {
    // char may be signed, so without the cast bytes from 0x80 up could turn negative and miss the
    // ranges below.
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
    uint8_t lead = b(0);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t n;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800) and surrogates (ED A0 80 gives
    // 0xD800).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Position in UTF-16 code-unit order.
uint32_t Utf16Rank(char32_t cp) {
    // UTF-16 writes code points from 0x10000 up as surrogates, which sort below U+E000. So U+1F600
    // ranks 0x1CE00 and U+FF01 ranks 0x10FF01, although the first is the larger code point.
    if (cp < 0xD800) return cp;
    if (cp >= 0x10000) return 0xD800 + (cp - 0x10000);
    return cp + 0x100000;
}

}  // namespace

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        size_t n = ValidSequence(utf8, i, cp);
        if (n == 0) {
            out.push_back(REPLACEMENT);
            // Skips one byte only, so decoding picks up again at the next valid lead: E4 BD 41
            // gives two replacements and then "A".
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+4F60 takes this branch and becomes E4 BD A0.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

std::string Sanitize(std::string_view utf8) {
    // Fast path: most texts are already valid.
    size_t i = 0;
    char32_t cp = 0;
    while (i < utf8.size()) {
        size_t n = ValidSequence(utf8, i, cp);
        // Starts again from the beginning; the result can be longer, as one bad byte becomes the
        // three bytes of U+FFFD.
        if (n == 0) return Encode(Decode(utf8));
        i += n;
    }
    return std::string(utf8);
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    std::u32string x = Decode(a), y = Decode(b);
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        uint32_t rx = Utf16Rank(x[i]), ry = Utf16Rank(y[i]);
        if (rx != ry) return rx < ry ? -1 : 1;
    }
    // All shared positions are equal here, so a prefix sorts before the longer text.
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

}  // namespace qm::LanText
