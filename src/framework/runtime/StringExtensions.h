#pragma once
// Operations on UTF-8 strings and string builders (std::string). Character
// arguments are code points; substring searches compare bytes exactly.
// Indices are byte offsets.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/TextValue.h"

namespace qm::StringExtensions {

std::string Combine(const std::vector<std::string>& strings);
std::string Combine(const std::vector<std::string>& strings, char32_t seperator);
bool Contains(std::string_view s, char32_t c);
// Without the leading and trailing copies of the character.
std::string Trim(std::string_view s, char32_t trimCharacter);
std::string RemoveFromStart(std::string_view s, std::string_view substring);
std::string RemoveFromEnd(std::string_view s, std::string_view substring);
// The part before the last occurrence; s itself when there is none.
std::string TrimFromLastIndexOF(std::string_view s, char32_t c);
std::string TrimFromLastIndexOF(std::string_view s, std::string_view substring);
// Non-overlapping, left to right; 0 for an empty substring.
int CountOccurencesOf(std::string_view s, std::string_view substring);
int CountOccurencesOf(std::string_view s, char32_t c);
// The n-th occurrence (from 1; occurrences may overlap); -1 when there are
// fewer or n < 1.
int NthIndexOf(std::string_view s, int n, std::string_view match);
int NthIndexOf(std::string_view s, int n, char32_t c);
// Each run of white space keeps its first character, or a line feed when
// the run holds one.
std::string RemoveDuplicateWhitespace(std::string_view value);
std::vector<std::string> SplitByWhitespace(std::string_view value);
bool IsNullOrEmpty(const std::optional<std::string_view>& s);
std::string& Append(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2);
std::string& Append(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2, const TextValue& obj3);
std::string& AppendLine(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2);
std::string& AppendLine(std::string& stringBuilder, const TextValue& obj1, const TextValue& obj2, const TextValue& obj3);

}  // namespace qm::StringExtensions
