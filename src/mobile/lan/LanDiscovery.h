#pragma once
// Finds open rooms on the local network. A host's instance answers every
// valid "QM_SEARCH" datagram on UDP port 45827 with a "QM_ROOM"
// announcement; a searcher's broadcasts a search every 0.8 s to every
// reachable subnet and collects the answers, which the main thread takes
// with Snapshot(). Each mode runs one background thread.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mobile/lan/LanConcurrent.h"
#include "mobile/lan/LanRoomTable.h"

namespace qm {

class LanDiscovery {
public:
    static constexpr uint16_t Port = 45827;
    static constexpr double LifetimeSeconds = 4.0;
    static constexpr size_t MaxDatagram = 768;
    static constexpr size_t MaxWaitingReplies = 64;
    static constexpr size_t NameLength = 24;  // UTF-16 code units
    static constexpr std::string_view SearchKind = "QM_SEARCH";
    static constexpr std::string_view RoomKind = "QM_ROOM";
    static constexpr std::string_view DefaultName = "合作房间";
    static constexpr std::string_view ErrorText = "房间搜索暂不可用，请刷新或使用手动地址。";

    using Room = LanRoom;

    struct Options {
        uint16_t port = Port;                 // host binds it; every target uses it
        std::string bindAddress = "0.0.0.0";  // local address the socket binds
        std::chrono::milliseconds searchInterval{800};
        std::chrono::milliseconds receiveTimeout{150};
    };

    // One IPv4 address of a network interface, as the broadcast targets see it.
    struct InterfaceAddress {
        bool up = false;
        bool loopback = false;
        bool tunnel = false;
        std::array<uint8_t, 4> address{};
        std::optional<std::array<uint8_t, 4>> mask;
    };

    // Host mode when a room code is given (exactly six ASCII digits, else
    // ArgumentException). Targets are dotted IPv4 addresses; none means
    // BroadcastAddresses(). Throws when the socket or thread cannot be set up.
    LanDiscovery(std::string build, std::optional<std::string> name = std::nullopt,
                 std::optional<std::string> pin = std::nullopt,
                 std::optional<std::vector<std::string>> targets = std::nullopt);
    LanDiscovery(std::string build, std::optional<std::string> name, std::optional<std::string> pin,
                 std::optional<std::vector<std::string>> targets, Options options);
    ~LanDiscovery();
    LanDiscovery(const LanDiscovery&) = delete;
    LanDiscovery& operator=(const LanDiscovery&) = delete;

    // Host mode: announced from the next answer on.
    void SetFull(bool full);
    // Main thread: the rooms heard within the last 4 s, at most 32.
    std::vector<Room> Snapshot();
    void Dispose();

    // The last failure text of the background thread, or empty.
    std::string Error() const;
    bool IsHost() const;
    const std::string& Name() const;
    const std::string& Id() const;
    const std::string& Nonce() const;
    // "Room announcements" or "Room search".
    const char* ThreadName() const;
    uint16_t LocalPort() const;
    std::vector<std::string> Targets() const;

    // Without control characters and "|", then the first 24 UTF-16 code units
    // (never half a character).
    static std::string Clean(std::string_view text);
    // Exactly 32 characters of "0"-"9" or "a"-"f".
    static bool Token(std::string_view text);
    static std::vector<uint8_t> Encode(std::string_view text);
    // 255.255.255.255 and the subnet broadcast of every usable interface address.
    static std::vector<std::string> BroadcastAddresses();
    static std::vector<std::string> BroadcastAddresses(const std::vector<InterfaceAddress>& interfaces);

    // Datagram texts and their checks, without sockets.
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

private:
    struct Shared;

    static void Loop(const std::shared_ptr<Shared>& s);

    std::shared_ptr<Shared> _s;
    std::thread _worker;
};

}  // namespace qm
