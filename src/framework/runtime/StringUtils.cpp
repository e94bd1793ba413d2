/*
 * Turns text and numbers into display text, identifiers, search queries and lists. Most functions
 * make one pass over the UTF-8 input with Unicode::Next and append what they keep or replace to a
 * new string. The larger ones build on smaller ones: Variableize filters through Santise, which
 * may first run ReplaceDiacritics, and both parameter lists are joined by JoinTexts. Nothing is
 * remembered between calls, so they can be made in any order.
 */
#include "framework/runtime/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "framework/runtime/Unicode.h"

namespace qm {

namespace {
bool IsAsciiLetterOrDigit(char32_t c) { return StringUtils::IsAsciiLetter(c) || StringUtils::IsAsciiNumber(c); }

std::string Trimmed(std::string_view text) {
    // Decoding first lets the loop from the back test whole characters, since white space may take
    // several bytes. Text of white space alone ends with begin equal to end and gives "".
    std::vector<char32_t> cps = Unicode::Decode(text);
    size_t begin = 0, end = cps.size();
    while (begin < end && Unicode::IsWhiteSpace(cps[begin])) ++begin;
    while (end > begin && Unicode::IsWhiteSpace(cps[end - 1])) --end;
    return Unicode::Encode(std::vector<char32_t>(cps.begin() + static_cast<std::ptrdiff_t>(begin),
                                                 cps.begin() + static_cast<std::ptrdiff_t>(end)));
}

const char* const NAMES_OF_UNITS[20] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const NAMES_OF_TENS[10] = {"zero",  "ten",   "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};

// Magnitudes up to 2^31, so the smallest int has words too.
std::string NameOfMagnitude(int64_t value) {
    // Zero has to be answered here, because further down a value of 0 means that nothing is left
    // to name.
    if (value == 0) return "zero";
    std::string result;
    // Names how many times the unit fits, by recursion, and leaves the remainder in value for the
    // next call. The units must therefore be tried from largest to smallest. Millions are the top
    // unit, so 2147483648 starts with "two thousand one hundred and forty-seven million".
    const auto part = [&](int64_t unit, const char* word) {
        if (value < unit) return;
        if (!result.empty()) result += ' ';
        result += NameOfMagnitude(value / unit) + word;
        value %= unit;
    };
    part(1000000, " million");
    part(1000, " thousand");
    part(100, " hundred");
    // Round numbers stop here: 1000 is "one thousand", with no " and " after it.
    if (value == 0) return result;
    if (!result.empty()) result += " and ";
    // From 1 to 99 is left. Names below twenty are irregular and come straight from the table;
    // above that, 47 splits into "forty" and "-seven", and 40 gets no hyphen.
    if (value < 20) {
        result += NAMES_OF_UNITS[value];
    } else {
        result += NAMES_OF_TENS[value / 10];
        if (value % 10 != 0) result += std::string("-") + NAMES_OF_UNITS[value % 10];
    }
    return result;
}

std::string TwoDigits(int v) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

std::string JoinTexts(bool oneLine, const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += oneLine ? ", " : "\n";
        out += parts[i];
    }
    return out;
}
}  // namespace

std::string StringUtils::Titelize(std::optional<std::string_view> input) {
    if (!input || input->empty()) return {};
    std::string result;
    char32_t previous = 0;
    bool first = true;
    for (size_t i = 0; i < input->size();) {
        const char32_t c = Unicode::Next(*input, i);
        const char32_t before = previous;
        // Set before the filter below, so dropped characters still decide word starts. The space
        // in "my item" is dropped, yet it makes the 'i' begin a new word.
        previous = c;
        if (!IsAsciiLetterOrDigit(c)) continue;
        if (first) {
            Unicode::Append(result, Unicode::ToUpper(c));
            first = false;
        } else if (Unicode::IsWhiteSpace(before) || (Unicode::IsUpper(c) && Unicode::IsLower(before))) {
            result += ' ';
            Unicode::Append(result, Unicode::ToUpper(c));
        } else {
            Unicode::Append(result, c);
        }
    }
    return result;
}

std::string StringUtils::GetNameOfInt(int32_t value) {
    // Widened before negating, since the negation of the smallest int32_t does not fit in 32 bits.
    if (value < 0) return "negative " + NameOfMagnitude(-static_cast<int64_t>(value));
    return NameOfMagnitude(value);
}

std::string StringUtils::GetTimeString(float time) {
    // Written as a negated comparison so that NaN is caught along with zero and negative times.
    if (!(time > 0.0f)) return "00:00";
    // Rounding comes before the split into fields, so they carry over together: 59.9996 becomes 60
    // and shows as "01:00", not "00:59".
    const double rounded = std::round(static_cast<double>(time) * 1000.0) / 1000.0;
    if (!std::isfinite(rounded)) return "00:00";
    const double whole = std::floor(rounded);
    // The remainders are taken in double, which keeps huge times within range before the
    // conversion to int. 3725 gives 5 seconds, 2 minutes and 1 hour; 90000 is 25 hours and wraps
    // to "01:00:00".
    const int seconds = Mathf::SaturateToInt(std::fmod(whole, 60.0));
    const int minutes = Mathf::SaturateToInt(std::fmod(std::floor(whole / 60.0), 60.0));
    const int hours = Mathf::SaturateToInt(std::fmod(std::floor(whole / 3600.0), 24.0));
    if (rounded < 60.0) return "00:" + TwoDigits(seconds);
    if (rounded < 3600.0) return TwoDigits(minutes) + ":" + TwoDigits(seconds);
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string StringUtils::Capitalise(std::string_view word) {
    if (word.empty()) return {};
    size_t i = 0;
    // Next leaves i at the second character, from where the rest is copied byte for byte.
    std::string out = Unicode::Encode(Unicode::ToUpper(Unicode::Next(word, i)));
    out.append(word.substr(i));
    return out;
}

bool StringUtils::IsVowel(char32_t c) {
    switch (c) {
        case 'A': case 'E': case 'I': case 'O': case 'U':
        case 'a': case 'e': case 'i': case 'o': case 'u': return true;
        default: return false;
    }
}

std::string StringUtils::AddArticle(std::string_view word) {
    size_t i = 0;
    // Looks at the first character only, and accented vowels do not count. Empty text gives "a ".
    const bool vowel = !word.empty() && IsVowel(Unicode::Next(word, i));
    return (vowel ? "an " : "a ") + std::string(word);
}

std::string StringUtils::RemoveWhiteSpace(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = Unicode::Next(text, i);
        if (!Unicode::IsWhiteSpace(c)) Unicode::Append(out, c);
    }
    return out;
}

std::string StringUtils::ReplaceSmartCharacters(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = Unicode::Next(text, i);
        // The cases are grouped by their ASCII replacement, so the text can change length: one
        // character may become three dots.
        switch (c) {
            case 0x2013: case 0x2014: case 0x2015: out += '-'; break;
            case 0x2017: out += '_'; break;
            case 0x2018: case 0x2019: case 0x201B: case 0x2032: out += '\''; break;
            case 0x201A: out += ','; break;
            case 0x201C: case 0x201D: case 0x201E: case 0x2033: out += '"'; break;
            case 0x2026: out += "..."; break;
            default: Unicode::Append(out, c);
        }
    }
    return out;
}

std::string StringUtils::ReplaceDiacritics(std::string_view text) {
    const CodeMapping* begin = unicode_tables::WITHOUT_DIACRITICS;
    const CodeMapping* end = begin + unicode_tables::WITHOUT_DIACRITICS_COUNT;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = Unicode::Next(text, i);
        // Marks stored as separate characters are dropped here, which leaves their base letter.
        // Letters with a built-in accent go through the table instead.
        if (Unicode::IsNonSpacingMark(c)) continue;
        // A binary search, so the table must be sorted by its from field. lower_bound returns the
        // first entry not below c, hence the check for an exact match.
        auto it = std::lower_bound(begin, end, c, [](const CodeMapping& m, char32_t v) { return m.from < v; });
        if (it != end && it->from == c) c = it->to;
        Unicode::Append(out, c);
    }
    return out;
}

std::string StringUtils::Santise(std::optional<std::string_view> input, bool allowPunctuationAndSpaces,
                                 bool replaceDiacritics) {
    if (!input || input->empty()) return {};
    // Runs before the filter: with replaceDiacritics "é" survives as "e", without it the letter is
    // dropped.
    const std::string source = replaceDiacritics ? ReplaceDiacritics(*input) : std::string(*input);
    std::string out;
    for (size_t i = 0; i < source.size();) {
        const char32_t c = Unicode::Next(source, i);
        const bool keep = IsAsciiLetterOrDigit(c) ||
                          (allowPunctuationAndSpaces ? (c == ' ' || IsAsciiPunctuation(c)) : c == '_');
        // Whatever passes the test is ASCII, so the cast to a single char loses nothing.
        if (keep) out += static_cast<char>(c);
    }
    return out;
}

std::string StringUtils::Variableize(std::string_view input, bool lowercaseFirstLetter, bool addUnderscorePrefix) {
    std::string out = Santise(input, false, false);
    // Santise leaves only ASCII, so the first byte is a whole character. This has to come before
    // the underscore is inserted, which would otherwise be the character lower-cased: "My Var"
    // with both options gives "_myVar".
    if (lowercaseFirstLetter && !out.empty()) out[0] = static_cast<char>(Unicode::ToLower(static_cast<char32_t>(out[0])));
    if (addUnderscorePrefix) out.insert(out.begin(), '_');
    return out;
}

std::string StringUtils::AppendSearchTokens(std::string_view currentToken, std::string_view tokenPrefix,
                                            const std::vector<std::string>& values, bool orTokens) {
    std::string out(currentToken);
    if (values.empty()) return out;
    // A single value needs no brackets or operator. Trimmed strips the ends only, so " a b " is
    // added as "a b".
    if (values.size() == 1) return out + " " + std::string(tokenPrefix) + Trimmed(values[0]);
    out += " (";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += orTokens ? " OR " : " AND ";
        out += std::string(tokenPrefix) + Trimmed(values[i]);
    }
    return out + ")";
}

std::string StringUtils::GetParameterList(bool oneLine, const std::vector<TextValue>& values) {
    std::vector<std::string> parts;
    parts.reserve(values.size());
    for (const TextValue& v : values) parts.push_back(v.Text());
    return JoinTexts(oneLine, parts);
}

std::string StringUtils::GetNamedParameterList(bool oneLine, const std::vector<TextValue>& namesAndValues) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < namesAndValues.size(); i += 2) {
        // With an odd count the last name has no partner; the bound check avoids reading past the
        // end.
        const std::string value = i + 1 < namesAndValues.size() ? namesAndValues[i + 1].Text() : "null";
        parts.push_back(namesAndValues[i].Text() + ": " + value);
    }
    return JoinTexts(oneLine, parts);
}

std::string StringUtils::GetLongestCommonPrefix(const std::vector<std::string>& strings) {
    if (strings.empty()) return {};
    const std::string& first = strings[0];
    size_t length = first.size();
    for (size_t k = 1; k < strings.size(); ++k) {
        size_t i = 0;
        while (i < length && i < strings[k].size() && strings[k][i] == first[i]) ++i;
        // The prefix can only shrink from one string to the next, and a lone string is returned
        // whole.
        length = i;
    }
    // Back to the start of a character the cut would split.
    while (length > 0 && length < first.size() && (static_cast<unsigned char>(first[length]) & 0xC0) == 0x80) --length;
    return first.substr(0, length);
}

std::string StringUtils::SplitIntoLines(std::string_view text, int maxCharsInLine) {
    int lines = 0;
    return SplitIntoLines(text, maxCharsInLine, lines);
}

std::string StringUtils::SplitIntoLines(std::string_view text, int maxCharsInLine, int& numLines) {
    std::string out;
    numLines = 1;
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = Unicode::Next(text, i);
        // The white space that ends a line is replaced by the break, and words are never split, so
        // a line may exceed the limit. "ab cd ef" with 4 gives "ab cd\nef" and 2 lines. Line feeds
        // already in the text count as ordinary characters: they neither reset count nor raise
        // numLines.
        if (count >= maxCharsInLine && Unicode::IsWhiteSpace(c)) {
            out += '\n';
            count = 0;
            ++numLines;
        } else {
            Unicode::Append(out, c);
            ++count;
        }
    }
    return out;
}

std::vector<char> StringUtils::GetAsciiNumbers() {
    std::vector<char> out;
    for (char c = '0'; c <= '9'; ++c) out.push_back(c);
    return out;
}

std::vector<char> StringUtils::GetAsciiLetters() {
    // Upper case first, then lower case, which is also their ASCII order.
    std::vector<char> out = GetUppercaseAsciiLetters();
    std::vector<char> lower = GetAsciiLowercaseLetters();
    out.insert(out.end(), lower.begin(), lower.end());
    return out;
}

std::vector<char> StringUtils::GetAsciiLowercaseLetters() {
    std::vector<char> out;
    for (char c = 'a'; c <= 'z'; ++c) out.push_back(c);
    return out;
}

std::vector<char> StringUtils::GetUppercaseAsciiLetters() {
    std::vector<char> out;
    for (char c = 'A'; c <= 'Z'; ++c) out.push_back(c);
    return out;
}

std::vector<char> StringUtils::GetAsciiPunctuation() {
    std::vector<char> out;
    // Counts in an int because a signed char cannot reach 128, so the loop would not end.
    for (int c = 0; c < 128; ++c)
        if (IsAsciiPunctuation(static_cast<char32_t>(c))) out.push_back(static_cast<char>(c));
    return out;
}

}  // namespace qm
