/*
 * Builds typed payloads and moves them over a stream as length-prefixed packets. WritePacket and
 * ReadPacket mirror each other, and both refuse an empty payload.
 */
#include "mobile/lan/LanFraming.h"

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanProtocol.h"

namespace qm {

LanPacket LanFraming::Message(uint8_t type, const std::function<void(LanWriter&)>& body) {
    LanPacket payload{type};
    if (body) {
        LanWriter w(payload);
        body(w);
    }
    return payload;
}

void LanFraming::WritePacket(LanStream& stream, std::span<const uint8_t> payload) {
    if (payload.empty() || payload.size() > static_cast<size_t>(LanProtocol::MaxPacket))
        throw InvalidDataException("Packet length outside limits");
    LanPacket framed;
    framed.reserve(payload.size() + 4);
    LanWriter w(framed);
    // The length leaves out its own four bytes: a 12-byte payload travels as 0C 00 00 00 plus 12
    // bytes, 16 in all.
    w.WriteInt32(static_cast<int32_t>(payload.size()));
    w.WriteBytes(payload);
    stream.Write(framed);
}

LanPacket LanFraming::ReadPacket(LanStream& stream, int32_t limit) {
    uint8_t prefix[4];
    ReadExactly(stream, prefix);
    // The value is signed, so a prefix of FF FF FF FF reads as -1 and fails the lower bound.
    int32_t length = LanReader(prefix).ReadInt32();
    // Allocate only once the length is known to be within the limits.
    if (length < 1 || length > limit) throw InvalidDataException("Packet length outside limits");
    LanPacket payload(static_cast<size_t>(length));
    ReadExactly(stream, payload);
    return payload;
}

void LanFraming::ReadExactly(LanStream& stream, std::span<uint8_t> buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        // A read may return less than asked, say 1 byte of a prefix and then 3, so the rest is
        // requested until the span is full.
        size_t n = stream.Read(buffer.subspan(filled));
        if (n == 0) throw EndOfStreamException();
        filled += n;
    }
}

}  // namespace qm
