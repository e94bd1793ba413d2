#include "mobile/lan/LanHandshake.h"

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanWire.h"

namespace qm::LanHandshake {

LanPacket HelloMessage(std::string_view build, std::string_view pin) {
    return LanWire::Message(LanWire::Hello, [&](LanWriter& w) {
        w.WriteString(LanWire::Tag);
        w.WriteInt32(LanWire::Protocol);
        w.WriteString(build);
        w.WriteString(pin);
    });
}

LanPacket WelcomeMessage(std::string_view build) {
    return LanWire::Message(LanWire::Welcome, [&](LanWriter& w) {
        w.WriteInt32(LanWire::Protocol);
        w.WriteString(build);
    });
}

LanPacket RejectMessage(std::string_view reason) {
    return LanWire::Message(LanWire::Reject, [&](LanWriter& w) { w.WriteString(reason); });
}

std::optional<std::string> HelloRefusal(std::span<const uint8_t> payload, std::string_view build, std::string_view pin) {
    LanReader r(payload);
    if (r.ReadByte() != LanWire::Hello) return std::string(PROTOCOL_MISMATCH);
    if (r.ReadString() != LanWire::Tag) return std::string(PROTOCOL_MISMATCH);
    if (r.ReadInt32() != LanWire::Protocol) return std::string(PROTOCOL_MISMATCH);
    if (r.ReadString() != build) return std::string(BUILD_MISMATCH);
    if (r.ReadString() != pin) return std::string(WRONG_CODE);
    return std::nullopt;
}

void CheckReply(std::span<const uint8_t> payload, std::string_view build) {
    std::string reason(HOST_MISMATCH);
    try {
        LanReader r(payload);
        uint8_t type = r.ReadByte();
        if (type == LanWire::Welcome) {
            if (r.ReadInt32() == LanWire::Protocol && r.ReadString() == build) return;
        } else if (type == LanWire::Reject) {
            reason = r.ReadString();
        }
    } catch (const Exception&) {
        // A reply we cannot read is as foreign as a wrong one.
    }
    throw IOException(reason);
}

bool PartnerMaySend(bool toHost, std::span<const uint8_t> payload) {
    if (payload.empty()) return false;
    switch (payload[0]) {
        case LanWire::Heartbeat: return payload.size() == 1;
        case LanWire::Input: return toHost && payload.size() == LanWire::InputSize;
        case LanWire::Command: return toHost && payload.size() == LanWire::CommandSize;
        case LanWire::Frame:
        case LanWire::Keyframe: return !toHost;
        default: return false;
    }
}

}  // namespace qm::LanHandshake
