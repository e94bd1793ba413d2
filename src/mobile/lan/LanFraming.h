#pragma once
// Framing on the stream: a 4-byte little-endian signed length, then the
// payload, whose first byte is the message type. No sockets, so the decoders
// can be fuzzed alone.
#include <cstdint>
#include <functional>
#include <span>

#include "mobile/lan/LanCodec.h"
#include "mobile/lan/LanStream.h"

namespace qm {

struct LanFraming {
    // The type byte followed by what the writer writes.
    static LanPacket Message(uint8_t type, const std::function<void(LanWriter&)>& body = {});

    // Throws InvalidDataException "Packet length outside limits" for an empty
    // or oversized payload.
    static void WritePacket(LanStream& stream, std::span<const uint8_t> payload);
    // Throws InvalidDataException "Packet length outside limits" for a length
    // outside 1 to limit, EndOfStreamException when the peer closes.
    static LanPacket ReadPacket(LanStream& stream, int32_t limit);
    static void ReadExactly(LanStream& stream, std::span<uint8_t> buffer);
};

}  // namespace qm
