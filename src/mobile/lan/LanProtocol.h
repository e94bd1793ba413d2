#pragma once
// The LAN protocol in one place: port, version, message types and the message
// table, which says for every type who may send it, its size and read limit,
// and how it travels (handshake only, queued, latest-only slot, or a
// heartbeat that is dropped on arrival). The wire and the handshake read
// everything from here.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm {

struct LanProtocol {
    static constexpr uint16_t Port = 45826;
    static constexpr int32_t Protocol = 3;
    static constexpr int32_t MaxPacket = 4194304;

    static constexpr uint8_t Hello = 1;
    static constexpr uint8_t Welcome = 2;
    static constexpr uint8_t Input = 3;
    static constexpr uint8_t Frame = 4;
    static constexpr uint8_t Command = 5;
    static constexpr uint8_t Reject = 6;
    static constexpr uint8_t Heartbeat = 7;
    static constexpr uint8_t Keyframe = 8;

    static constexpr std::string_view TAG = "QUENNEMARCH_LAN";
    // Messages that may wait in each direction.
    static constexpr size_t QUEUE_LIMIT = 128;
};

enum class LanDelivery : uint8_t {
    Handshake,   // only before the connection is made
    Queued,      // bounded queue, in order
    LatestOnly,  // a slot that keeps the newest
    Heartbeat,   // keeps the connection alive; dropped on arrival
};

struct LanMessageInfo {
    uint8_t type;
    std::string_view name;
    bool fromHost;
    bool fromJoiner;
    size_t size;    // exact payload size with the type byte; 0: any
    int32_t limit;  // the reader's largest payload
    LanDelivery delivery;
    // Latest-only messages: their slot; a lower slot is sent and read first.
    int slot;
};

inline constexpr int LAN_SLOT_COUNT = 3;

inline constexpr LanMessageInfo LAN_MESSAGES[] = {
    {LanProtocol::Hello, "Hello", false, true, 0, 512, LanDelivery::Handshake, -1},
    {LanProtocol::Welcome, "Welcome", true, false, 0, 1024, LanDelivery::Handshake, -1},
    {LanProtocol::Input, "Input", false, true, 12, LanProtocol::MaxPacket, LanDelivery::LatestOnly, 2},
    {LanProtocol::Frame, "Frame", true, false, 0, LanProtocol::MaxPacket, LanDelivery::LatestOnly, 1},
    {LanProtocol::Command, "Command", false, true, 2, LanProtocol::MaxPacket, LanDelivery::Queued, -1},
    {LanProtocol::Reject, "Reject", true, false, 0, 1024, LanDelivery::Handshake, -1},
    {LanProtocol::Heartbeat, "Heartbeat", true, true, 1, LanProtocol::MaxPacket, LanDelivery::Heartbeat, -1},
    {LanProtocol::Keyframe, "Keyframe", true, false, 0, LanProtocol::MaxPacket, LanDelivery::LatestOnly, 0},
};

// The table entry of a type, or none.
constexpr const LanMessageInfo* FindLanMessage(uint8_t type) {
    for (const auto& m : LAN_MESSAGES)
        if (m.type == type) return &m;
    return nullptr;
}

// The entry of a type the table holds.
constexpr const LanMessageInfo& LanMessage(uint8_t type) {
    const LanMessageInfo* m = FindLanMessage(type);
    return m ? *m : LAN_MESSAGES[0];
}

constexpr bool SentBy(const LanMessageInfo& m, bool host) { return host ? m.fromHost : m.fromJoiner; }

}  // namespace qm
