#pragma once
// The discovery datagrams: "QM_SEARCH" and "QM_ROOM" texts, their checks and
// the broadcast targets of a set of interface addresses. No sockets, so the
// decoders can be fuzzed alone.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mobile/lan/LanRoomTable.h"

namespace qm {

struct LanDatagram {
    static constexpr size_t MAX_DATAGRAM = 768;
    static constexpr size_t NAME_LENGTH = 24;  // UTF-16 code units
    static constexpr std::string_view SEARCH_KIND = "QM_SEARCH";
    static constexpr std::string_view ROOM_KIND = "QM_ROOM";

    using Room = LanRoom;

    // One IPv4 address of a network interface, as the broadcast targets see it.
    struct InterfaceAddress {
        bool up = false;
        bool loopback = false;
        bool tunnel = false;
        std::array<uint8_t, 4> address{};
        std::optional<std::array<uint8_t, 4>> mask;
    };

    // Without control characters and "|", then the first 24 UTF-16 code units
    // (never half a character).
    static std::string Clean(std::string_view text);
    // Exactly 32 characters of "0"-"9" or "a"-"f".
    static bool Token(std::string_view text);
    static std::vector<uint8_t> Encode(std::string_view text);
    // 255.255.255.255 and the subnet broadcast of every usable interface address.
    static std::vector<std::string> BroadcastAddresses(const std::vector<InterfaceAddress>& interfaces);

    static std::string SearchDatagram(std::string_view build, std::string_view nonce);
    static std::string AnnouncementDatagram(std::string_view build, std::string_view token, std::string_view id,
                                            std::string_view name, std::string_view pin, bool full);
    // Host: the announcement answering a valid search, or none.
    static std::optional<std::string> Answer(std::string_view datagram, std::string_view build, std::string_view id,
                                             std::string_view name, std::string_view pin, bool full);
    // Searcher: the room a valid answer to our nonce describes, or none.
    static std::optional<Room> Heard(std::string_view datagram, std::string_view build, std::string_view nonce,
                                     std::string_view address, std::chrono::steady_clock::time_point now);
    static std::vector<std::string> Split(std::string_view text);
    // Six ASCII digits.
    static bool IsRoomCode(std::string_view text);
    // The fingerprint as it travels: without control characters and "|".
    static std::string CleanBuild(std::string_view build);
};

}  // namespace qm
