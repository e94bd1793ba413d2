/*
 * Walks, builds and classifies UTF-8 text one code point at a time. Whole-string functions read
 * through Next and write through Append, and both put REPLACEMENT in place of what is not a valid
 * code point, so the strings built here are valid UTF-8. The letter and case functions settle
 * ASCII by comparison and ask the C library about the rest.
 */
#include "framework/runtime/Unicode.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace qm::Unicode {

namespace {
// Created once and kept for the run. newlocale gives null when the locale is not available, which
// is why callers test the result before using it.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsAscii(char32_t c) { return c < 0x80; }
}  // namespace

// The caller must keep i below text.size(), since the first byte is read without a test. Each path
// moves i by at least one, so loops over the text end.
char32_t Next(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // The lead byte gives the length and its own payload bits; minimum is the smallest value that
    // needs that length. The bytes C0 80 decode to 0, below 0x80, and are refused as overlong.
    if ((b0 & 0xE0) == 0xC0) length = 2, c = b0 & 0x1F, minimum = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, c = b0 & 0x0F, minimum = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, c = b0 & 0x07, minimum = 0x10000;
    // Length 0 means a stray continuation byte or a byte that cannot start a sequence. The second
    // test keeps the loop below from reading past the end of a cut-off sequence.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips just the lead byte, so a good character after a broken sequence survives: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            return REPLACEMENT;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += length;
    return c;
}

void Append(std::string& out, char32_t c) {
    // Surrogates and values above 0x10FFFF have no UTF-8 form. A valid example is U+20AC, which
    // takes the three-byte branch and becomes E2 82 AC.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Encode(char32_t c) {
    std::string s;
    Append(s, c);
    return s;
}

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound and the vector
    // does not grow again.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(Next(text, i));
    return out;
}

std::string Encode(const std::vector<char32_t>& codePoints) {
    std::string s;
    s.reserve(codePoints.size());
    for (char32_t c : codePoints) Append(s, c);
    return s;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsLetter(char32_t c) {
    if (IsAscii(c) || !Utf8Locale()) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return iswalpha_l(static_cast<wint_t>(c), Utf8Locale()) != 0;
}

bool IsUpper(char32_t c) {
    if (IsAscii(c) || !Utf8Locale()) return c >= 'A' && c <= 'Z';
    return iswupper_l(static_cast<wint_t>(c), Utf8Locale()) != 0;
}

bool IsLower(char32_t c) {
    if (IsAscii(c) || !Utf8Locale()) return c >= 'a' && c <= 'z';
    return iswlower_l(static_cast<wint_t>(c), Utf8Locale()) != 0;
}

bool IsNonSpacingMark(char32_t c) {
    const CodeRange* begin = unicode_tables::NON_SPACING_MARKS;
    const CodeRange* end = begin + unicode_tables::NON_SPACING_MARK_COUNT;
    // Finds the first range that starts after c, so the one before it is the sole candidate. This
    // needs the table sorted by first, without overlaps.
    auto it = std::upper_bound(begin, end, c, [](char32_t v, const CodeRange& r) { return v < r.first; });
    return it != begin && c <= (it - 1)->last;
}

char32_t ToUpper(char32_t c) {
    if (IsAscii(c) || !Utf8Locale()) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), Utf8Locale()));
}

char32_t ToLower(char32_t c) {
    if (IsAscii(c) || !Utf8Locale()) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), Utf8Locale()));
}

std::string ToUpper(std::string_view text) {
    std::string out;
    // The size is a first guess: a mapped character may take a different number of bytes, and one
    // invalid byte becomes the three bytes of U+FFFD.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) Append(out, ToUpper(Next(text, i)));
    return out;
}

std::string ToLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) Append(out, ToLower(Next(text, i)));
    return out;
}

}  // namespace qm::Unicode
