/*
 * Keeps the latest answer per room and turns the table into a sorted, capped list, dropping
 * expired entries only when that list is requested.
 */
#include "mobile/lan/LanRoomTable.h"

#include <algorithm>

#include "mobile/lan/LanText.h"

namespace qm {

void LanRoomTable::Add(LanRoom room) {
    // One id heard from two addresses stays two entries. The key is built before room is moved
    // from.
    std::string key = room.Id + "@" + room.Address;
    _rooms.insert_or_assign(std::move(key), std::move(room));
}

std::vector<LanRoom> LanRoomTable::Snapshot(std::chrono::steady_clock::time_point now) {
    std::erase_if(_rooms, [&](const auto& entry) { return now - entry.second.Seen > _lifetime; });
    std::vector<LanRoom> list;
    list.reserve(_rooms.size());
    for (const auto& [key, room] : _rooms) list.push_back(room);
    std::stable_sort(list.begin(), list.end(), [](const LanRoom& a, const LanRoom& b) {
        if (a.Full != b.Full) return !a.Full;
        if (int c = LanText::CompareOrdinal(a.Name, b.Name); c != 0) return c < 0;
        return LanText::CompareOrdinal(a.Address, b.Address) < 0;
    });
    // Cutting after the sort means that full rooms are dropped before open ones.
    if (list.size() > MAX_LISTED) list.resize(MAX_LISTED);
    return list;
}

}  // namespace qm
