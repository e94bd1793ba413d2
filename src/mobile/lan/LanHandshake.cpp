/*
 * Builds the three handshake messages, judges them at each end, and filters what a partner sends
 * afterwards. A host runs HelloRefusal on the joiner's Hello, and the joiner runs CheckReply on
 * the Welcome or Reject that comes back.
 */
#include "mobile/lan/LanHandshake.h"

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanFraming.h"
#include "mobile/lan/LanProtocol.h"

namespace qm::LanHandshake {

// The order of these fields must match the reads in HelloRefusal.
LanPacket HelloMessage(std::string_view build, std::string_view pin) {
    return LanFraming::Message(LanProtocol::Hello, [&](LanWriter& w) {
        w.WriteString(LanProtocol::TAG);
        w.WriteInt32(LanProtocol::Protocol);
        w.WriteString(build);
        w.WriteString(pin);
    });
}

LanPacket WelcomeMessage(std::string_view build) {
    return LanFraming::Message(LanProtocol::Welcome, [&](LanWriter& w) {
        w.WriteInt32(LanProtocol::Protocol);
        w.WriteString(build);
    });
}

LanPacket RejectMessage(std::string_view reason) {
    return LanFraming::Message(LanProtocol::Reject, [&](LanWriter& w) { w.WriteString(reason); });
}

std::optional<std::string> HelloRefusal(std::span<const uint8_t> payload, std::string_view build, std::string_view pin) {
    LanReader r(payload);
    if (r.ReadByte() != LanProtocol::Hello) return std::string(PROTOCOL_MISMATCH);
    if (r.ReadString() != LanProtocol::TAG) return std::string(PROTOCOL_MISMATCH);
    if (r.ReadInt32() != LanProtocol::Protocol) return std::string(PROTOCOL_MISMATCH);
    // The build is compared before the code, so a joiner with both wrong is told about the build.
    if (r.ReadString() != build) return std::string(BUILD_MISMATCH);
    if (r.ReadString() != pin) return std::string(WRONG_CODE);
    return std::nullopt;
}

void CheckReply(std::span<const uint8_t> payload, std::string_view build) {
    // This default covers an unexpected type, a wrong version or build, and an unreadable reply;
    // only a Reject whose text reads completely replaces it.
    std::string reason(HOST_MISMATCH);
    try {
        LanReader r(payload);
        uint8_t type = r.ReadByte();
        if (type == LanProtocol::Welcome) {
            if (r.ReadInt32() == LanProtocol::Protocol && r.ReadString() == build) return;
        } else if (type == LanProtocol::Reject) {
            reason = r.ReadString();
        }
    } catch (const Exception&) {
        // A reply we cannot read is as foreign as a wrong one.
    }
    throw IOException(reason);
}

bool PartnerMaySend(bool toHost, std::span<const uint8_t> payload) {
    if (payload.empty()) return false;
    const LanMessageInfo* m = FindLanMessage(payload[0]);
    // The sender is the joiner when toHost is true. A Command then passes with exactly 2 bytes and
    // fails with 3, while a Frame fails because only a host sends it.
    return m && m->delivery != LanDelivery::Handshake && SentBy(*m, !toHost) && (m->size == 0 || payload.size() == m->size);
}

}  // namespace qm::LanHandshake
