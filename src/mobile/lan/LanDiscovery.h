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
#include "mobile/lan/LanDatagram.h"
#include "mobile/lan/LanRoomTable.h"

namespace qm {

// The datagram texts and their checks (Clean, Token, Answer, Heard, ...) come
// from LanDatagram.
class LanDiscovery : public LanDatagram {
public:
    static constexpr uint16_t Port = 45827;
    static constexpr double LifetimeSeconds = 4.0;
    static constexpr size_t MAX_WAITING_REPLIES = 64;
    static constexpr std::string_view DEFAULT_NAME = "合作房间";
    static constexpr std::string_view ERROR_TEXT = "房间搜索暂不可用，请刷新或使用手动地址。";

    struct Options {
        uint16_t port = Port;                 // host binds it; every target uses it
        std::string bindAddress = "0.0.0.0";  // local address the socket binds
        std::chrono::milliseconds searchInterval{800};
        std::chrono::milliseconds receiveTimeout{150};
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

    // The broadcast targets of this machine's interfaces.
    static std::vector<std::string> BroadcastAddresses();
    using LanDatagram::BroadcastAddresses;


private:
    struct Shared;

    static void Loop(const std::shared_ptr<Shared>& s);

    std::shared_ptr<Shared> _s;
    std::thread _worker;
};

}  // namespace qm
