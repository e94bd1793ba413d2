/*
 * Converts between UTF-8 text and the bytes of six encodings. Encoding walks the text one code
 * point at a time and appends to a caller's vector, with GetBytes as the wrapper that starts from
 * an empty one. Decoding reads fixed-size units from the buffer, joins UTF-16 surrogate pairs and
 * builds UTF-8 again. No state is kept between calls, so a character split over two buffers is not
 * joined.
 */
#include "framework/serialization/TextEncoding.h"

#include "framework/runtime/Unicode.h"

namespace qm::TextEncodings {

namespace {

// Expects a unit of at most 0xFFFF: the high byte is cut to eight bits, so larger code points have
// to be split into surrogates first.
void Put16(std::vector<uint8_t>& out, uint32_t unit, bool big) {
    const auto lo = static_cast<uint8_t>(unit & 0xFF), hi = static_cast<uint8_t>(unit >> 8);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
}

}  // namespace

void AppendBytes(std::vector<uint8_t>& out, std::string_view text, TextEncoding encoding) {
    // UTF-8 is copied byte for byte, without being decoded on the way.
    if (encoding == TextEncoding::UTF8) {
        out.insert(out.end(), text.begin(), text.end());
        return;
    }
    // The loop has no increment because Unicode::Next moves i past the code point it reads.
    for (size_t i = 0; i < text.size();) {
        const char32_t c = Unicode::Next(text, i);
        switch (encoding) {
            case TextEncoding::Unicode:
            case TextEncoding::BigEndianUnicode: {
                const bool big = encoding == TextEncoding::BigEndianUnicode;
                if (c >= 0x10000) {
                    // Code points above the 16-bit range become a surrogate pair holding ten bits
                    // each. U+1F600 leaves v = 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and
                    // 0xDC00 + 0x200 = 0xDE00.
                    const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
                    Put16(out, 0xD800 + (v >> 10), big);
                    Put16(out, 0xDC00 + (v & 0x3FF), big);
                } else {
                    Put16(out, static_cast<uint32_t>(c), big);
                }
                break;
            }
            case TextEncoding::UTF32:
                for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> (8 * b)));
                break;
            // The test is per code point, so a two-byte UTF-8 character such as U+00E9 gives a
            // single '?' here, while Latin1 below stores it as 0xE9.
            case TextEncoding::ASCII: out.push_back(c < 0x80 ? static_cast<uint8_t>(c) : '?'); break;
            case TextEncoding::Latin1: out.push_back(c < 0x100 ? static_cast<uint8_t>(c) : '?'); break;
            // Not reached, since UTF-8 returned at the top; the case keeps the switch covering
            // each encoding.
            case TextEncoding::UTF8: break;
        }
    }
}

std::vector<uint8_t> GetBytes(std::string_view text, TextEncoding encoding) {
    std::vector<uint8_t> out;
    AppendBytes(out, text, encoding);
    return out;
}

std::string GetString(const uint8_t* bytes, size_t count, TextEncoding encoding) {
    std::string out;
    switch (encoding) {
        case TextEncoding::UTF8:
            // Re-encoded so invalid bytes come out as U+FFFD like the other encodings.
            for (size_t i = 0; i < count;)
                Unicode::Append(out, Unicode::Next(std::string_view(reinterpret_cast<const char*>(bytes), count), i));
            break;
        case TextEncoding::Unicode:
        case TextEncoding::BigEndianUnicode: {
            const bool big = encoding == TextEncoding::BigEndianUnicode;
            auto unit = [&](size_t i) -> uint32_t {
                return big ? (uint32_t{bytes[i]} << 8 | bytes[i + 1]) : (uint32_t{bytes[i + 1]} << 8 | bytes[i]);
            };
            // Written as i + 1 < count because count - 1 would wrap around for an empty buffer.
            for (size_t i = 0; i + 1 < count; i += 2) {
                const uint32_t u = unit(i);
                // A high surrogate is joined only when a whole second unit remains. Otherwise it
                // falls through to U+FFFD, and the unit after it is decoded on its own.
                if (u >= 0xD800 && u <= 0xDBFF && i + 3 < count) {
                    const uint32_t low = unit(i + 2);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        Unicode::Append(out, static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                        // Skips the low surrogate; together with the loop's own step this moves
                        // four bytes on.
                        i += 2;
                        continue;
                    }
                }
                Unicode::Append(out, (u >= 0xD800 && u <= 0xDFFF) ? Unicode::REPLACEMENT : static_cast<char32_t>(u));
            }
            // A leftover byte yields one replacement: five bytes give two units and then U+FFFD.
            if (count % 2 != 0) Unicode::Append(out, Unicode::REPLACEMENT);
            break;
        }
        case TextEncoding::UTF32:
            for (size_t i = 0; i + 3 < count; i += 4) {
                // Each byte is widened to unsigned before shifting, as a shift by 24 could
                // otherwise run into the sign bit of int.
                const uint32_t c = uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
                                   uint32_t{bytes[i + 3]} << 24;
                const bool valid = c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
                Unicode::Append(out, valid ? static_cast<char32_t>(c) : Unicode::REPLACEMENT);
            }
            // One to three trailing bytes together give a single U+FFFD.
            if (count % 4 != 0) Unicode::Append(out, Unicode::REPLACEMENT);
            break;
        case TextEncoding::ASCII:
            for (size_t i = 0; i < count; ++i) Unicode::Append(out, bytes[i] < 0x80 ? bytes[i] : Unicode::REPLACEMENT);
            break;
        case TextEncoding::Latin1:
            // Latin1 byte values equal the first 256 code points, so no byte can be invalid.
            for (size_t i = 0; i < count; ++i) Unicode::Append(out, bytes[i]);
            break;
    }
    return out;
}

}  // namespace qm::TextEncodings
