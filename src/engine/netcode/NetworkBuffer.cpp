/*
 * Converts text between UTF-8 in memory and UTF-16 on the wire, and holds the checked reads that
 * are too long to sit inline. WriteString and ReadString go through the two converters, which
 * replace bad input instead of failing. Reads that find impossible values or too few bytes throw
 * InvalidDataException, which callers use to drop the message.
 */
#include "engine/netcode/NetworkBuffer.h"

namespace qm {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

// Picks the shortest form by range, with six payload bits in each trailing byte. U+20AC takes the
// three-byte branch and becomes E2 82 AC. Callers pass a valid code point, since surrogates are
// replaced beforehand.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // One input byte yields at most one unit (four bytes give two), so this reservation is enough.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        size_t len;
        if (b < 0x80) { c = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
        else { out.push_back(static_cast<char16_t>(REPLACEMENT)); ++i; continue; }
        // A sequence cut off by the end of the text fails here, before its trailing bytes are
        // read.
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        // The smallest code point that needs each length. The bytes C0 80 decode to 0, below the
        // 0x80 needed for two bytes, so this overlong form is rejected.
        static constexpr char32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || c < MIN_FOR_LEN[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(static_cast<char16_t>(REPLACEMENT));
            // Advances one byte, not len, so a valid character right after a bad lead byte is
            // still decoded.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair. For U+1F600 the remainder is 0xF600,
            // giving D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A pair counts only when a high unit is directly followed by a low one; the bounds test
        // guards a high unit at the end. D83D DE00 becomes U+1F600 again. Any other surrogate
        // falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = REPLACEMENT;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The prefix counts UTF-16 units, not UTF-8 bytes: U+20AC is three bytes in memory but is written
// as a count of 1 and two bytes.
void BufferWriter::WriteString(std::string_view utf8) {
    std::u16string units = Utf8ToUtf16(utf8);
    WriteUInt32(static_cast<uint32_t>(units.size()));
    for (char16_t u : units) WriteUInt16(static_cast<uint16_t>(u));
}

bool BufferReader::ReadBool() {
    uint8_t b = ReadByte();
    // Writers produce just 0 and 1, so another value means the reader is out of step or the data
    // is bad.
    if (b > 1) throw InvalidDataException("Invalid bool value " + std::to_string(b) + " in network buffer.");
    return b == 1;
}

std::string BufferReader::ReadString() {
    uint32_t count = ReadUInt32();
    // Dividing the bytes left avoids overflow from doubling the count. With 7 bytes left, 3 units
    // pass and 4 throw before the string is allocated.
    if (count > Remaining() / 2) ThrowShort(static_cast<size_t>(count) * 2, "string");
    std::u16string units(count, u'\0');
    for (uint32_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(ReadUInt16());
    return Utf16ToUtf8(units);
}

int32_t BufferReader::ReadCount(size_t minElementSize, const char* what) {
    int32_t n = ReadInt32();
    if (n < 0) throw InvalidDataException(std::string("Negative ") + what + " " + std::to_string(n) + " in network buffer.");
    // Division again keeps a huge count from overflowing: with 20 bytes left and 8 per element, 2
    // passes and 3 throws. A minElementSize of 0 skips this check, leaving just the sign test.
    if (minElementSize > 0 && static_cast<size_t>(n) > Remaining() / minElementSize)
        throw InvalidDataException(std::string(what) + " " + std::to_string(n) + " exceeds the " +
                                   std::to_string(Remaining()) + " bytes left in the network buffer.");
    return n;
}

void BufferReader::ThrowShort(size_t n, const char* what) const {
    throw InvalidDataException(std::string("Reading ") + what + " needs " + std::to_string(n) + " bytes; " +
                               std::to_string(Remaining()) + " left in the network buffer.");
}

}  // namespace qm
