#pragma once
// UTF-8 helpers for texts that arrive from the network: invalid sequences
// decode to U+FFFD, so every text we keep is valid UTF-8.
#include <string>
#include <string_view>

namespace qm::LanText {

std::u32string Decode(std::string_view utf8);
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view codePoints);
// The text with invalid sequences replaced.
std::string Sanitize(std::string_view utf8);
// Ordinal comparison in UTF-16 code-unit order; <0, 0 or >0.
int CompareOrdinal(std::string_view a, std::string_view b);

}  // namespace qm::LanText
