#pragma once
// UTF-8 text by code points: decoding, encoding and the character tests the
// text helpers need. Invalid bytes decode as U+FFFD, one byte at a time, so
// no input stops a walk. Case mapping and the letter and case tests use the
// C library's Unicode tables (the C.UTF-8 locale), ASCII only without it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct CodeRange {
    char32_t first, last;
};
struct CodeMapping {
    char32_t from, to;
};

namespace unicode_tables {
extern const CodeRange NON_SPACING_MARKS[];
extern const size_t NON_SPACING_MARK_COUNT;
extern const CodeMapping WITHOUT_DIACRITICS[];
extern const size_t WITHOUT_DIACRITICS_COUNT;
}  // namespace unicode_tables

namespace Unicode {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The code point at text[i]; i moves past it.
char32_t Next(std::string_view text, size_t& i);
void Append(std::string& out, char32_t c);
std::string Encode(char32_t c);
std::vector<char32_t> Decode(std::string_view text);
std::string Encode(const std::vector<char32_t>& codePoints);

// The White_Space property.
bool IsWhiteSpace(char32_t c);
bool IsLetter(char32_t c);
bool IsUpper(char32_t c);
bool IsLower(char32_t c);
bool IsNonSpacingMark(char32_t c);
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

}  // namespace Unicode
}  // namespace qm
