/*
 * Builds and checks the text datagrams by which devices find rooms on the local network. A
 * searcher sends SearchDatagram with a nonce, a host replies through Answer, which echoes that
 * nonce, and Heard turns a matching reply into a Room. Incoming text passes through Fields first,
 * which drops what is too large or carries another protocol or build. The functions here keep no
 * search state, so the caller holds the nonce.
 */
#include "mobile/lan/LanDatagram.h"

#include <algorithm>

#include "mobile/lan/LanProtocol.h"
#include "mobile/lan/LanSocket.h"
#include "mobile/lan/LanText.h"

namespace qm {

namespace {

// Covers the C0 range, DEL and the C1 range.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Drops control characters and "|", then keeps at most `units` UTF-16 code units.
std::string Strip(std::string_view text, size_t units) {
    std::string out;
    size_t used = 0;
    for (char32_t c : LanText::Decode(text)) {
        if (IsControl(c) || c == U'|') continue;
        size_t width = c >= 0x10000 ? 2 : 1;
        // A character beyond U+FFFF counts as two units and is never split: with a limit of 3, two
        // letters and an emoji keep just the letters. Cutting ends at the first character that
        // does not fit.
        if (used + width > units) break;
        used += width;
        LanText::Append(out, c);
    }
    return out;
}

const std::string& ProtocolText() {
    static const std::string text = std::to_string(LanProtocol::Protocol);
    return text;
}

// The fields of a datagram we may read: small enough, protocol and build ours.
std::optional<std::vector<std::string>> Fields(std::string_view datagram, std::string_view build) {
    if (datagram.size() > LanDatagram::MAX_DATAGRAM) return std::nullopt;
    auto fields = LanDatagram::Split(LanText::Sanitize(datagram));
    // Both kinds of datagram have at least four fields. Our build is cleaned before comparing
    // because the sender cleaned its own the same way.
    if (fields.size() < 4 || fields[1] != ProtocolText() || fields[2] != LanDatagram::CleanBuild(build))
        return std::nullopt;
    return fields;
}

}  // namespace

std::string LanDatagram::Clean(std::string_view text) { return Strip(text, NAME_LENGTH); }

// No length cut here, so builds that differ only near the end stay distinct.
std::string LanDatagram::CleanBuild(std::string_view build) { return Strip(build, SIZE_MAX); }

// Exactly 32 lowercase hex digits; uppercase is refused.
bool LanDatagram::Token(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool LanDatagram::IsRoomCode(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<uint8_t> LanDatagram::Encode(std::string_view text) {
    std::string valid = LanText::Sanitize(text);
    return std::vector<uint8_t>(valid.begin(), valid.end());
}

// Empty fields are kept, so positions stay fixed: "a||b" gives three fields, and empty text gives
// one empty field.
std::vector<std::string> LanDatagram::Split(std::string_view text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

// Yields four fields: kind, protocol, build and nonce. The nonce goes in unchanged and must
// satisfy Token, or Answer will not reply.
std::string LanDatagram::SearchDatagram(std::string_view build, std::string_view nonce) {
    std::string cleanBuild = CleanBuild(build);
    std::string text(SEARCH_KIND);
    for (std::string_view f : {std::string_view(ProtocolText()), std::string_view(cleanBuild), nonce})
        text.append("|").append(f);
    return text;
}

std::string LanDatagram::AnnouncementDatagram(std::string_view build, std::string_view token, std::string_view id,
                                               std::string_view name, std::string_view pin, bool full) {
    // Named locals are needed because the list below holds only views of these strings.
    std::string cleanBuild = CleanBuild(build), cleanName = Clean(name);
    std::string text(ROOM_KIND);
    // This order gives the eight fields that Heard reads by index, with the name at 5 and the full
    // flag at 7, so both must change together.
    for (std::string_view f : {std::string_view(ProtocolText()), std::string_view(cleanBuild), token, id,
                               std::string_view(cleanName), pin, std::string_view(full ? "1" : "0")})
        text.append("|").append(f);
    return text;
}

std::optional<std::string> LanDatagram::Answer(std::string_view datagram, std::string_view build, std::string_view id,
                                                std::string_view name, std::string_view pin, bool full) {
    auto fields = Fields(datagram, build);
    // The field count must match exactly, and only a well-formed nonce is echoed back.
    if (!fields || fields->size() != 4 || (*fields)[0] != SEARCH_KIND || !Token((*fields)[3])) return std::nullopt;
    return AnnouncementDatagram(build, (*fields)[3], id, name, pin, full);
}

std::optional<LanDatagram::Room> LanDatagram::Heard(std::string_view datagram, std::string_view build,
                                                      std::string_view nonce, std::string_view address,
                                                      std::chrono::steady_clock::time_point now) {
    auto fields = Fields(datagram, build);
    if (!fields || fields->size() != 8) return std::nullopt;
    auto& f = *fields;
    // The nonce ties the reply to the caller's own search; answers to other searches are ignored.
    if (f[0] != ROOM_KIND || f[3] != nonce || !Token(f[4]) || !IsRoomCode(f[6]) || (f[7] != "0" && f[7] != "1"))
        return std::nullopt;
    // The name is cleaned again, since the sender may not have applied the length limit.
    return Room{f[4], Clean(f[5]), std::string(address), f[6], f[7] == "1", now};
}

std::vector<std::string> LanDatagram::BroadcastAddresses(const std::vector<InterfaceAddress>& interfaces) {
    // The general broadcast target comes first, so the list is never empty even when no interface
    // qualifies.
    std::vector<std::string> targets{"255.255.255.255"};
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || i.tunnel || !i.mask) continue;
        // Loopback addresses are skipped, as are full masks, whose broadcast address would be the
        // interface's own.
        if (i.address[0] == 127 || *i.mask == std::array<uint8_t, 4>{255, 255, 255, 255}) continue;
        std::array<uint8_t, 4> broadcast;
        // Sets the host bits: with mask byte 255 an address byte 168 stays 168, and with mask byte
        // 0 a byte 20 becomes 255.
        for (size_t k = 0; k < 4; ++k) broadcast[k] = static_cast<uint8_t>(i.address[k] | ~(*i.mask)[k]);
        targets.push_back(FormatIpv4(broadcast));
    }
    return targets;
}

}  // namespace qm
