/*
 * Searches, trims, splits and joins UTF-8 text held in std::string. Some functions encode the
 * given code point and compare bytes, which works because in UTF-8 one encoded character never
 * matches inside another. Others walk the text with Unicode::Next, which moves the byte index past
 * each character it returns. No state is kept between calls: the Append family writes into the
 * caller's builder and returns it for chaining, while the other text functions build new strings.
 */
#include "framework/runtime/StringExtensions.h"

#include "framework/runtime/Unicode.h"

namespace qm::StringExtensions {

std::string Combine(const std::vector<std::string>& strings) {
    std::string out;
    for (const std::string& s : strings) out += s;
    return out;
}

std::string Combine(const std::vector<std::string>& strings, char32_t seperator) {
    std::string out;
    for (size_t i = 0; i < strings.size(); ++i) {
        // Written before each element but the first, so empty elements still count: "a", "", "b"
        // with ',' give "a,,b".
        if (i > 0) Unicode::Append(out, seperator);
        out += strings[i];
    }
    return out;
}

bool Contains(std::string_view s, char32_t c) { return s.find(Unicode::Encode(c)) != std::string_view::npos; }

std::string Trim(std::string_view s, char32_t trimCharacter) {
    const std::string unit = Unicode::Encode(trimCharacter);
    size_t start = 0;
    while (s.substr(start).starts_with(unit)) start += unit.size();
    // Text made up solely of the trimmed character has start at its end by now. The bound on end
    // then stops the loop at once, so end never drops below start and the result is empty.
    size_t end = s.size();
    while (end >= start + unit.size() && s.substr(start, end - start).ends_with(unit)) end -= unit.size();
    return std::string(s.substr(start, end - start));
}

// Takes off one copy at most, unlike Trim, which repeats.
std::string RemoveFromStart(std::string_view s, std::string_view substring) {
    return std::string(s.starts_with(substring) ? s.substr(substring.size()) : s);
}

std::string RemoveFromEnd(std::string_view s, std::string_view substring) {
    return std::string(s.ends_with(substring) ? s.substr(0, s.size() - substring.size()) : s);
}

std::string TrimFromLastIndexOF(std::string_view s, char32_t c) { return TrimFromLastIndexOF(s, Unicode::Encode(c)); }

std::string TrimFromLastIndexOF(std::string_view s, std::string_view substring) {
    // Searching from the back keeps earlier occurrences: "a/b/c" cut at "/" gives "a/b".
    const size_t at = s.rfind(substring);
    return std::string(at == std::string_view::npos ? s : s.substr(0, at));
}

int CountOccurencesOf(std::string_view s, std::string_view substring) {
    if (substring.empty()) return 0;
    int count = 0;
    // Resuming after the whole match keeps matches apart: "aa" counts twice in "aaaa".
    for (size_t at = s.find(substring); at != std::string_view::npos; at = s.find(substring, at + substring.size()))
        ++count;
    return count;
}

int CountOccurencesOf(std::string_view s, char32_t c) {
    int count = 0;
    for (size_t i = 0; i < s.size();)
        if (Unicode::Next(s, i) == c) ++count;
    return count;
}

int NthIndexOf(std::string_view s, int n, std::string_view match) {
    if (n < 1) return -1;
    size_t at = s.find(match);
    // Moves on by one byte rather than the match length, so overlapping matches count: the second
    // "aa" in "aaa" is at 1.
    for (int k = 1; k < n && at != std::string_view::npos; ++k) at = s.find(match, at + 1);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int NthIndexOf(std::string_view s, int n, char32_t c) {
    if (n < 1) return -1;
    int seen = 0;
    for (size_t i = 0; i < s.size();) {
        // Next moves i past the character, so its start has to be saved first to be returned.
        const size_t at = i;
        if (Unicode::Next(s, i) == c && ++seen == n) return static_cast<int>(at);
    }
    return -1;
}

std::string RemoveDuplicateWhitespace(std::string_view value) {
    std::string out;
    bool previousWasWhite = false;
    size_t lastStart = 0;  // where the last kept character begins in out
    for (size_t i = 0; i < value.size();) {
        const char32_t c = Unicode::Next(value, i);
        const bool white = Unicode::IsWhiteSpace(c);
        if (white && previousWasWhite) {
            if (c == '\n') {
                // Cuts off the white space kept for this run, which may be several bytes long, and
                // puts the line feed in its place. lastStart stays right for a further line feed:
                // "a \n\n b" becomes "a\nb".
                out.resize(lastStart);
                out += '\n';
            }
            continue;
        }
        lastStart = out.size();
        Unicode::Append(out, c);
        previousWasWhite = white;
    }
    return out;
}

std::vector<std::string> SplitByWhitespace(std::string_view value) {
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < value.size();) {
        const char32_t c = Unicode::Next(value, i);
        if (Unicode::IsWhiteSpace(c)) {
            if (!current.empty()) pieces.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before the next piece
            // is collected.
            current.clear();
        } else {
            Unicode::Append(current, c);
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

bool IsNullOrEmpty(const std::optional<std::string_view>& s) { return !s || s->empty(); }

std::string& Append(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2) {
    // Each TextValue owns a copy of its text, so the builder itself may be passed as an argument.
    return stringBuilder.append(obj1.Text()).append(obj2.Text());
}

std::string& Append(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2, const TextValue& obj3) {
    return stringBuilder.append(obj1.Text()).append(obj2.Text()).append(obj3.Text());
}

std::string& AppendLine(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2) {
    return Append(stringBuilder, obj1, obj2).append("\n");
}

std::string& AppendLine(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2, const TextValue& obj3) {
    return Append(stringBuilder, obj1, obj2, obj3).append("\n");
}

}  // namespace qm::StringExtensions
