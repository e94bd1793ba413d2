#pragma once
// Text encodings for byte-level writers. Text in the system is UTF-8; these
// turn it into another encoding's bytes (without byte-order mark) and back.
// Bytes that do not decode become U+FFFD; characters an encoding cannot hold
// become "?".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class TextEncoding : uint8_t {
    Unicode,           // UTF-16 little-endian
    BigEndianUnicode,  // UTF-16 big-endian
    UTF8,
    UTF32,             // little-endian
    ASCII,
    Latin1,
};

namespace TextEncodings {
std::vector<uint8_t> GetBytes(std::string_view text, TextEncoding encoding);
void AppendBytes(std::vector<uint8_t>& out, std::string_view text, TextEncoding encoding);
std::string GetString(const uint8_t* bytes, size_t count, TextEncoding encoding);
}  // namespace TextEncodings

}  // namespace qm
