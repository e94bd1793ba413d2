#pragma once
// The main thread's table of discovered rooms: newest answer per room id and
// address, expiry after a lifetime, and the sorted, bounded list view.
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qm {

struct LanRoom {
    std::string Id;       // the host's room id, 32 hexadecimal digits
    std::string Name;     // cleaned
    std::string Address;  // the sender's IPv4 address, dotted
    std::string Pin;      // six digits
    bool Full = false;
    std::chrono::steady_clock::time_point Seen;
};

class LanRoomTable {
public:
    static constexpr size_t MAX_LISTED = 32;

    explicit LanRoomTable(std::chrono::duration<double> lifetime) : _lifetime(lifetime) {}

    // A newer answer replaces the older entry of the same id and address.
    void Add(LanRoom room);
    // Drops rooms not heard for longer than the lifetime, then lists at most
    // 32: open rooms before full ones, then by name, then by address.
    std::vector<LanRoom> Snapshot(std::chrono::steady_clock::time_point now);

private:
    std::chrono::duration<double> _lifetime;
    std::map<std::string, LanRoom> _rooms;
};

}  // namespace qm
