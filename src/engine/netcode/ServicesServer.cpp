/*
 * Runs two services on one background thread, each on its own ENet host: a session service that
 * answers JSON requests and pushes notices to members, and a relay that passes packets between a
 * host and the clients that joined its allocation. Run polls both hosts and hands events to State,
 * which holds the tables for both. The two meet in the allocations map: a request on the service
 * side creates an allocation with a random key, and a BIND on the relay side must present that id
 * and key before traffic flows. Losing a connection is what ends its sessions or bound
 * allocations. Start must come before Stop, and only the session count is meant to be read from
 * other threads while the loop runs.
 */
#include "engine/netcode/ServicesServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/RelayProtocol.h"
#include "engine/netcode/ServiceProtocol.h"
#include "engine/platform/SecureRandom.h"

namespace qm {

using nlohmann::json;
namespace SP = ServiceProtocol;

// Writes the high half of each byte first, so 165 (0xA5) gives index 10 and then 5, "a5".
// BytesOfHex reads the pairs back in the same order.
std::string ServiceProtocol::HexOf(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// One bad digit discards the whole result, not just its pair: "a5g0" gives an empty vector
// although "a5" alone would give 165. Both letter cases are accepted, while HexOf writes lower
// case.
std::vector<uint8_t> ServiceProtocol::BytesOfHex(const std::string& hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return {};
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// The text is twice as long as the argument: RandomHex(16), used for ids, gives 32 characters.
std::string ServiceProtocol::RandomHex(size_t bytes) {
    std::vector<uint8_t> b(bytes);
    SecureRandom::Fill(b.data(), b.size());
    return HexOf(b);
}

std::string ServiceProtocol::RandomCode() {
    static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    // The alphabet has exactly 32 characters, which divides the range of a 32-bit number evenly,
    // so the remainder favours no character. Changing the alphabet's length means changing the 32
    // here too.
    for (int i = 0; i < 6; ++i) code.push_back(alphabet[SecureRandom::NextUInt32() % 32]);
    return code;
}

bool ServiceProtocol::SameSecret(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    // Differing lengths set a bit at once, and nothing below clears bits again. Without it a key
    // and the same key with zero bytes appended would compare equal, since the shorter side is
    // padded with zeros.
    uint8_t diff = a.size() == b.size() ? 0 : 1;
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = i < a.size() ? a[i] : 0;
        uint8_t y = i < b.size() ? b[i] : 0;
        diff = static_cast<uint8_t>(diff | (x ^ y));
    }
    return diff == 0;
}

namespace {

std::span<const uint8_t> TextBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void SendPacket(ENetPeer* peer, std::span<const uint8_t> bytes) {
    // ENet copies the bytes into the packet here, so callers may pass a local buffer or a
    // temporary.
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // A successful send hands the packet to ENet, which frees it. On failure, for instance when
    // the peer is no longer connected, it still belongs to this function and must be destroyed
    // here.
    if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
}

// Thrown anywhere below Handle to refuse a request. ServiceReceive turns it into an answer with
// "ok" false, so the connection itself stays open.
struct RequestError {
    int code;
    std::string message;
};

// The length limit counts bytes of UTF-8, not characters. A missing field and one of the wrong
// type are refused alike.
std::string TextField(const json& j, const char* key, size_t maxLength = 256) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw RequestError{SP::BAD_REQUEST, std::string("Missing text field ") + key};
    std::string s = it->get<std::string>();
    if (s.size() > maxLength) throw RequestError{SP::BAD_REQUEST, std::string("Field too long: ") + key};
    return s;
}

// Absent and null both mean an empty string, but another type is an error. For passwords, empty
// therefore means that none was given.
std::string OptionalText(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) throw RequestError{SP::BAD_REQUEST, std::string("Field is no text: ") + key};
    return it->get<std::string>();
}

int IntField(const json& j, const char* key, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) throw RequestError{SP::BAD_REQUEST, std::string("Missing number ") + key};
    // Read as 64 bits and range-checked before narrowing: 4294967298 cut to a 32-bit int first
    // would pass as 2, but here it exceeds hi and is refused.
    auto v = it->get<int64_t>();
    if (v < lo || v > hi) throw RequestError{SP::BAD_REQUEST, std::string("Number out of range: ") + key};
    return static_cast<int>(v);
}

// Absent or of another type counts as false and raises no error, unlike the text and number
// fields.
bool BoolField(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// {key: {value, visibility[, index]}} checked for shape and size.
json PropertyMap(const json& j, const char* key, bool withIndex) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return json::object();
    if (!it->is_object() || it->size() > 64) throw RequestError{SP::BAD_REQUEST, std::string("Bad properties: ") + key};
    // The map is rebuilt from the known fields instead of copied, so extra fields a client sends
    // are dropped. Afterwards every property has "value" and "visibility", which SessionJson
    // relies on without checking.
    json out = json::object();
    for (auto& [k, v] : it->items()) {
        if (k.size() > 128 || !v.is_object()) throw RequestError{SP::BAD_REQUEST, "Bad property " + k};
        json p;
        p["value"] = TextField(v, "value", 4096);
        p["visibility"] = IntField(v, "visibility", 1, 3);
        if (withIndex) p["index"] = IntField(v, "index", 0, 10);
        out[k] = p;
    }
    return out;
}

}  // namespace

// Everything both services know. The thread in Run works on it without locks, apart from
// sessionCount, which has its own mutex.
struct ServicesServer::State {
    struct Conn {
        // Empty until signIn, then fixed for as long as the connection lasts. Handle uses it as
        // the test for being signed in.
        std::string playerId;
        // Adds up over the whole connection, as a good request does not reset it.
        int malformed = 0;
    };
    struct Player {
        std::string id;
        json properties = json::object();
        // Borrowed from ENet's host. ConnectionGone takes the player out of its sessions when the
        // peer disconnects, so the pointer is not kept past the connection.
        ENetPeer* peer = nullptr;
    };
    struct Session {
        std::string id, code, name, hostId;
        std::vector<uint8_t> password;  // in memory only
        int maxPlayers = 2;
        bool isPrivate = false, isLocked = false;
        json properties = json::object();
        // Whatever JSON object the host sent, stored without a look inside and shown to members
        // only.
        json network = json::object();
        std::vector<Player> players;
    };
    // Used for both ends of the relay. A host's has isHost true and an empty hostAllocationId; a
    // client's names the host's allocation there and leaves joinCode and maxConnections unset.
    struct Allocation {
        std::string id, ownerId, joinCode, hostAllocationId;
        std::vector<uint8_t> key;
        bool isHost = true;
        int maxConnections = 0;
        // Null until a BIND succeeds, and null again once that peer is gone. It doubles as the
        // mark that the allocation is taken.
        ENetPeer* peer = nullptr;
        // The number by which the host knows this client. It stays 0 until the client binds.
        uint32_t connection = 0;
    };
    struct RelayPeer {
        std::string allocationId;
        bool bound = false;
        int malformed = 0;
    };

    ENetHost* service = nullptr;
    ENetHost* relay = nullptr;
    std::string relayAddress;
    uint16_t relayPort = 0;
    std::map<ENetPeer*, Conn> conns;
    std::map<std::string, Session> sessions;
    std::map<std::string, Allocation> allocations;
    std::map<ENetPeer*, RelayPeer> relayPeers;
    // Starts at 1, since 0 is what an unbound allocation holds and what clients see in the DATA
    // they receive.
    uint32_t nextConnection = 1;
    mutable std::mutex countMutex;
    size_t sessionCount = 0;

    // Builds the session as one player may see it. Someone outside gets an empty code, an empty
    // network and only properties with visibility 1. A member sees all session properties, but of
    // other players' properties only visibility 1 and 2; visibility 3 is shown to its owner alone.
    // The member test looks at the current player list, so taking someone off it first narrows
    // what they are sent.
    json SessionJson(const Session& s, const std::string& forPlayer) const {
        bool member = std::any_of(s.players.begin(), s.players.end(), [&](const Player& p) { return p.id == forPlayer; });
        json props = json::object();
        for (auto& [k, v] : s.properties.items())
            if (member || v["visibility"].get<int>() == 1) props[k] = v;
        json players = json::array();
        for (const Player& p : s.players) {
            json pp = json::object();
            for (auto& [k, v] : p.properties.items()) {
                int vis = v["visibility"].get<int>();
                if (vis == 1 || (vis == 2 && member) || p.id == forPlayer) pp[k] = v;
            }
            players.push_back({{"id", p.id}, {"properties", pp}});
        }
        return {{"id", s.id}, {"code", member ? s.code : std::string()}, {"name", s.name},
                {"maxPlayers", s.maxPlayers}, {"isPrivate", s.isPrivate}, {"isLocked", s.isLocked},
                {"hasPassword", !s.password.empty()}, {"hostId", s.hostId}, {"properties", props},
                {"players", players}, {"network", member ? s.network : json::object()},
                {"available", s.maxPlayers - static_cast<int>(s.players.size())}};
    }

    // The JSON is built anew for each receiver, because SessionJson's view depends on who reads
    // it.
    void Notify(const Session& s, const std::string& event, const Player& to) {
        if (!to.peer) return;
        SendPacket(to.peer, SP::Encode({{"event", event}, {"session", SessionJson(s, to.id)}}));
    }
    // The exception is for a player who needs no notice: one joining gets the session in its
    // answer, and a host setting the network made the change itself.
    void NotifyChanged(const Session& s, const std::string& except = {}) {
        for (const Player& p : s.players)
            if (p.id != except) Notify(s, "changed", p);
    }
    // Has to follow every change in the size of sessions, as create and DeleteSession do. It
    // copies the size under the lock so that SessionCount need not touch the map.
    void UpdateCount() {
        std::lock_guard lock(countMutex);
        sessionCount = sessions.size();
    }

    Session& FindSession(const std::string& id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) throw RequestError{SP::SESSION_NOT_FOUND, "Session not found: " + id};
        return it->second;
    }
    Session& HostedSession(const std::string& id, const std::string& player) {
        Session& s = FindSession(id);
        if (s.hostId != player) throw RequestError{SP::NOT_SIGNED_IN, "Only the host can do that."};
        return s;
    }

    void DeleteSession(const std::string& id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        // Moved out and erased before the notices, which are then built from the local copy with
        // its player list intact, so members still get their full view. The id argument may refer
        // to the session's own string, as it does from "leave", so it must not be read after this
        // move.
        Session s = std::move(it->second);
        sessions.erase(it);
        for (const Player& p : s.players) Notify(s, "deleted", p);
        UpdateCount();
    }

    void RemovePlayer(Session& s, const std::string& playerId) {
        auto it = std::find_if(s.players.begin(), s.players.end(), [&](const Player& p) { return p.id == playerId; });
        if (it == s.players.end()) throw RequestError{SP::SESSION_NOT_FOUND, "Player not in the session."};
        // Copied because the erase below destroys the entry. With the player already off the list,
        // the "removed" notice shows the session as an outsider sees it, and the "changed" notice
        // reaches the remaining players only.
        Player gone = *it;
        s.players.erase(it);
        Notify(s, "removed", gone);
        NotifyChanged(s);
    }

    // Everything that can refuse the join, bad player properties included, comes before the player
    // is added, so a refused join leaves the session unchanged and nobody is notified.
    json Join(Session& s, ENetPeer* peer, const std::string& player, const json& req) {
        if (std::any_of(s.players.begin(), s.players.end(), [&](const Player& p) { return p.id == player; }))
            throw RequestError{SP::BAD_REQUEST, "Already a member of the session."};
        if (s.isLocked) throw RequestError{SP::SESSION_LOCKED, "Session is locked."};
        // The host counts as a player: with maxPlayers 2, one join is accepted, and the next finds
        // 2 >= 2 and is refused.
        if (static_cast<int>(s.players.size()) >= s.maxPlayers) throw RequestError{SP::SESSION_FULL, "Session is full."};
        std::string password = OptionalText(req, "password");
        if (!s.password.empty() && !SP::SameSecret(s.password, TextBytes(password)))
            throw RequestError{SP::SESSION_WRONG_PASSWORD, "Incorrect password for session " + s.name};
        Player p;
        p.id = player;
        p.peer = peer;
        p.properties = PropertyMap(req, "playerProperties", false);
        s.players.push_back(p);
        NotifyChanged(s, player);
        return SessionJson(s, player);
    }

    // Carries out one request and returns the body of its answer; ServiceReceive adds "ok" and
    // "rid". Refusals leave by exception, so a return means success.
    json Handle(ENetPeer* peer, Conn& conn, const json& req) {
        std::string op = TextField(req, "op", 32);
        if (op == "signIn") {
            // A second signIn on the same connection returns the same id. A fresh one would cut
            // the player off from sessions that hold the old id.
            if (conn.playerId.empty()) conn.playerId = SP::RandomHex(16);
            return {{"playerId", conn.playerId}};
        }
        if (conn.playerId.empty()) throw RequestError{SP::NOT_SIGNED_IN, "Not signed in."};
        const std::string& me = conn.playerId;
        if (op == "query") {
            int count = IntField(req, "count", 1, 1000);
            json list = json::array();
            for (auto& [id, s] : sessions) {
                // Skipped sessions do not use up the count. The order is that of the random ids,
                // not of age or name.
                if (s.isPrivate || s.isLocked) continue;
                if (static_cast<int>(list.size()) >= count) break;
                list.push_back(SessionJson(s, me));
            }
            return {{"sessions", list}};
        }
        if (op == "create") {
            Session s;
            s.id = SP::RandomHex(16);
            // Draws again until no session has the code, because joinByCode takes the first match.
            // The session is not in the map yet, so it cannot clash with itself.
            do s.code = SP::RandomCode();
            while (std::any_of(sessions.begin(), sessions.end(), [&](auto& e) { return e.second.code == s.code; }));
            s.name = TextField(req, "name");
            s.maxPlayers = IntField(req, "maxPlayers", 1, 100);
            std::string password = OptionalText(req, "password");
            s.password.assign(password.begin(), password.end());
            s.isPrivate = BoolField(req, "isPrivate");
            s.isLocked = BoolField(req, "isLocked");
            s.hostId = me;
            s.properties = PropertyMap(req, "sessionProperties", true);
            if (auto n = req.find("network"); n != req.end() && n->is_object()) s.network = *n;
            Player host;
            host.id = me;
            host.peer = peer;
            host.properties = PropertyMap(req, "playerProperties", false);
            s.players.push_back(host);
            // Kept aside because the move on the next line takes s.id with it. The session enters
            // the map only now, after every field has been read, so a bad request creates nothing.
            std::string id = s.id;
            sessions[id] = std::move(s);
            UpdateCount();
            return {{"session", SessionJson(sessions[id], me)}};
        }
        if (op == "joinById") return {{"session", Join(FindSession(TextField(req, "id")), peer, me, req)}};
        if (op == "joinByCode") {
            std::string code = TextField(req, "code", 16);
            for (auto& [id, s] : sessions)
                if (s.code == code) return {{"session", Join(s, peer, me, req)}};
            throw RequestError{SP::SESSION_NOT_FOUND, "No session with code " + code};
        }
        if (op == "leave") {
            Session& s = FindSession(TextField(req, "id"));
            // A host that leaves ends the session for everyone; hosting is not passed on.
            // DeleteSession destroys what s refers to, hence the immediate return.
            if (s.hostId == me) {
                DeleteSession(s.id);
                return json::object();
            }
            RemovePlayer(s, me);
            return json::object();
        }
        if (op == "delete") {
            HostedSession(TextField(req, "id"), me);
            DeleteSession(TextField(req, "id"));
            return json::object();
        }
        if (op == "removePlayer") {
            Session& s = HostedSession(TextField(req, "id"), me);
            std::string player = TextField(req, "playerId");
            // hostId would otherwise name someone who is no longer a player. A host ends its
            // session with "leave" or "delete".
            if (player == me) throw RequestError{SP::BAD_REQUEST, "The host cannot remove itself."};
            RemovePlayer(s, player);
            return json::object();
        }
        if (op == "saveProperties") {
            Session& s = HostedSession(TextField(req, "id"), me);
            // Replaces the whole map: a property left out of the request is gone. If a property is
            // malformed, PropertyMap throws before the assignment and the old ones stay.
            s.properties = PropertyMap(req, "properties", true);
            NotifyChanged(s);
            return json::object();
        }
        if (op == "savePlayer") {
            Session& s = FindSession(TextField(req, "id"));
            auto it = std::find_if(s.players.begin(), s.players.end(), [&](const Player& p) { return p.id == me; });
            if (it == s.players.end()) throw RequestError{SP::SESSION_NOT_FOUND, "Not a member of the session."};
            it->properties = PropertyMap(req, "properties", false);
            NotifyChanged(s);
            return json::object();
        }
        if (op == "setNetwork") {
            Session& s = HostedSession(TextField(req, "id"), me);
            // Without an object in the request the stored network is kept, though the other
            // players are still notified.
            if (auto n = req.find("network"); n != req.end() && n->is_object()) s.network = *n;
            NotifyChanged(s, me);
            return json::object();
        }
        if (op == "relayAllocate") {
            Allocation a;
            a.id = SP::RandomHex(16);
            // The 64 hex digits become a key of 32 bytes. RelayJson writes it as hex again for the
            // client, which presents it in its BIND.
            a.key = SP::BytesOfHex(SP::RandomHex(32));
            a.ownerId = me;
            a.maxConnections = IntField(req, "maxConnections", 1, 100);
            allocations[a.id] = a;
            return RelayJson(a);
        }
        if (op == "relayJoinCode") {
            auto it = allocations.find(TextField(req, "allocationId"));
            if (it == allocations.end() || !it->second.isHost)
                throw RequestError{SP::RELAY_ALLOCATION_NOT_FOUND, "Allocation not found."};
            if (it->second.ownerId != me) throw RequestError{SP::RELAY_NOT_OWNER, "Not the allocation's owner."};
            // Made at the first request and returned unchanged after that, so codes already passed
            // on to players keep working.
            if (it->second.joinCode.empty()) it->second.joinCode = SP::RandomCode();
            return {{"joinCode", it->second.joinCode}};
        }
        if (op == "relayJoin") {
            std::string code = TextField(req, "joinCode", 16);
            for (auto& [id, host] : allocations) {
                if (!host.isHost || host.joinCode != code) continue;
                // Counts the allocations handed out for this host, bound or not. With
                // maxConnections 2 and two of them still in the map, a third join is refused.
                int joined = static_cast<int>(std::count_if(allocations.begin(), allocations.end(), [&](auto& e) {
                    return e.second.hostAllocationId == host.id;
                }));
                if (joined >= host.maxConnections)
                    throw RequestError{SP::RELAY_ALLOCATION_FULL, "The allocation has no room for another connection."};
                Allocation a;
                a.id = SP::RandomHex(16);
                a.key = SP::BytesOfHex(SP::RandomHex(32));
                a.ownerId = me;
                a.isHost = false;
                a.hostAllocationId = host.id;
                allocations[a.id] = a;
                return RelayJson(a);
            }
            throw RequestError{SP::RELAY_JOIN_CODE_NOT_FOUND, "Join code not found."};
        }
        throw RequestError{SP::BAD_REQUEST, "Unknown op " + op};
    }

    json RelayJson(const Allocation& a) const {
        return {{"allocationId", a.id}, {"key", SP::HexOf(a.key)}, {"host", relayAddress}, {"port", relayPort},
                {"isHost", a.isHost}};
    }

    void ConnectionGone(ENetPeer* peer) {
        auto it = conns.find(peer);
        if (it == conns.end()) return;
        std::string player = it->second.playerId;
        conns.erase(it);
        if (player.empty()) return;
        // Sessions the player hosted are collected first and deleted after the loop, as
        // DeleteSession erases from the map being walked.
        std::vector<std::string> hosted;
        for (auto& [id, s] : sessions) {
            if (s.hostId == player) {
                hosted.push_back(id);
                continue;
            }
            auto p = std::find_if(s.players.begin(), s.players.end(), [&](const Player& x) { return x.id == player; });
            if (p != s.players.end()) {
                s.players.erase(p);
                NotifyChanged(s);
            }
        }
        for (auto& id : hosted) DeleteSession(id);
    }

    void ServiceReceive(ENetPeer* peer, std::span<const uint8_t> bytes) {
        Conn& conn = conns[peer];
        auto req = SP::Decode(bytes);
        // Without an integer "rid" there is nothing to address an answer to, so the message is
        // counted and dropped in silence. The third such message closes the connection.
        if (!req || !req->contains("rid") || !(*req)["rid"].is_number_integer()) {
            if (++conn.malformed >= SP::MAX_MALFORMED) enet_peer_disconnect_later(peer, CloseCode::PROTOCOL);
            return;
        }
        json answer;
        try {
            answer = Handle(peer, conn, *req);
            answer["ok"] = true;
        } catch (const RequestError& e) {
            answer = {{"ok", false}, {"error", e.message}, {"code", e.code}};
        } catch (const std::exception& e) {
            answer = {{"ok", false}, {"error", std::string("Bad request: ") + e.what()}, {"code", SP::BAD_REQUEST}};
        }
        // Set after both outcomes, so that failed requests can be matched by the client too.
        answer["rid"] = (*req)["rid"];
        SendPacket(peer, SP::Encode(answer));
    }

    // Null until the peer has bound, and also once its allocation has been erased, as happens to
    // clients when their host goes. The pointer is good until that entry is erased.
    Allocation* AllocationOf(ENetPeer* peer) {
        auto it = relayPeers.find(peer);
        if (it == relayPeers.end() || !it->second.bound) return nullptr;
        auto a = allocations.find(it->second.allocationId);
        return a == allocations.end() ? nullptr : &a->second;
    }

    void RelayMalformed(ENetPeer* peer, RelayPeer& rp) {
        if (++rp.malformed >= SP::MAX_MALFORMED) enet_peer_disconnect_later(peer, CloseCode::PROTOCOL);
    }

    // The first accepted message of a peer must be a BIND; later ones are handled according to the
    // side it bound as. Any InvalidDataException on the way counts as one malformed message.
    void RelayReceive(ENetPeer* peer, std::span<const uint8_t> bytes) {
        RelayPeer& rp = relayPeers[peer];
        try {
            BufferReader r(bytes);
            uint8_t op = r.ReadByte();
            if (!rp.bound) {
                if (op != RelayOp::BIND) throw InvalidDataException("Relay traffic before a bind.");
                std::string id = r.ReadString();
                auto key = r.ReadArray<uint8_t>();
                bool asHost = r.ReadBool();
                auto it = allocations.find(id);
                // Refuses an unknown id, an allocation already bound, the wrong side and a wrong
                // key, all with the same close code, so the peer cannot tell which it was.
                if (it == allocations.end() || it->second.peer || it->second.isHost != asHost ||
                    !SP::SameSecret(it->second.key, key)) {
                    enet_peer_disconnect_later(peer, CloseCode::AUTHENTICATION);
                    return;
                }
                Allocation& a = it->second;
                a.peer = peer;
                rp.allocationId = id;
                rp.bound = true;
                uint8_t bound[] = {RelayOp::BOUND};
                SendPacket(peer, bound);
                if (!a.isHost) {
                    // Numbered when it binds, and the host learns the number through CONNECT
                    // before any DATA bearing it. If the host is not bound, the client is closed;
                    // RelayGone then clears its allocation.
                    a.connection = nextConnection++;
                    auto host = allocations.find(a.hostAllocationId);
                    if (host == allocations.end() || !host->second.peer) {
                        enet_peer_disconnect_later(peer, CloseCode::CLOSED);
                        return;
                    }
                    BufferWriter w;
                    w.WriteByte(RelayOp::CONNECT);
                    w.WriteUInt32(a.connection);
                    SendPacket(host->second.peer, w.Bytes());
                }
                return;
            }
            Allocation* a = AllocationOf(peer);
            if (!a) return;
            if (op == RelayOp::DATA) {
                uint32_t connection = r.ReadUInt32();
                auto payload = r.ReadBytes(r.Remaining());
                if (a->isHost) {
                    // The hostAllocationId test keeps a host to its own clients, even if it names
                    // another host's connection number. DATA for a connection that is gone matches
                    // nothing and is dropped.
                    for (auto& [id, j] : allocations)
                        if (!j.isHost && j.hostAllocationId == a->id && j.connection == connection && j.peer) {
                            BufferWriter w;
                            w.WriteByte(RelayOp::DATA);
                            // A client talks to its host alone, so the number tells it nothing and
                            // is sent as 0.
                            w.WriteUInt32(0);
                            w.WriteBytes(payload);
                            ENetPacket* p = enet_packet_create(w.Bytes().data(), w.Length(), ENET_PACKET_FLAG_RELIABLE);
                            if (enet_peer_send(j.peer, 0, p) != 0) enet_packet_destroy(p);
                            return;
                        }
                } else {
                    auto host = allocations.find(a->hostAllocationId);
                    if (host == allocations.end() || !host->second.peer) return;
                    BufferWriter w;
                    w.WriteByte(RelayOp::DATA);
                    // The number comes from the allocation, not from the message, so a client
                    // cannot pass for another one.
                    w.WriteUInt32(a->connection);
                    w.WriteBytes(payload);
                    SendPacket(host->second.peer, w.Bytes());
                }
                return;
            }
            if (op == RelayOp::DISCONNECT && a->isHost) {
                uint32_t connection = r.ReadUInt32();
                uint32_t code = r.ReadUInt32();
                // Only PROTOCOL reaches the client as sent. A host sending LEAVE (1), for example,
                // closes it with CLOSED (2).
                for (auto& [id, j] : allocations)
                    if (!j.isHost && j.hostAllocationId == a->id && j.connection == connection && j.peer)
                        enet_peer_disconnect_later(j.peer, code == CloseCode::PROTOCOL ? CloseCode::PROTOCOL : CloseCode::CLOSED);
                return;
            }
            throw InvalidDataException("Unknown relay op.");
        } catch (const InvalidDataException&) {
            RelayMalformed(peer, rp);
        }
    }

    void RelayGone(ENetPeer* peer, uint32_t code) {
        // Must come before the erase, since AllocationOf finds the allocation through the
        // relayPeers entry.
        Allocation* a = AllocationOf(peer);
        relayPeers.erase(peer);
        if (!a) return;
        a->peer = nullptr;
        if (a->isHost) {
            // The host is gone: its clients' connections close, its allocations end.
            std::string hostId = a->id;
            // The disconnects asked for here arrive as events later. By then the clients'
            // allocations are gone, so AllocationOf gives null and RelayGone does no more for
            // them.
            for (auto it = allocations.begin(); it != allocations.end();) {
                if (!it->second.isHost && it->second.hostAllocationId == hostId) {
                    if (it->second.peer) enet_peer_disconnect_later(it->second.peer, CloseCode::CLOSED);
                    it = allocations.erase(it);
                } else {
                    ++it;
                }
            }
            allocations.erase(hostId);
            return;
        }
        // A client went while its host may remain: the host is told which connection ended and
        // with what code, and the allocation's place becomes free for another join.
        auto host = allocations.find(a->hostAllocationId);
        if (host != allocations.end() && host->second.peer) {
            BufferWriter w;
            w.WriteByte(RelayOp::DISCONNECT);
            w.WriteUInt32(a->connection);
            w.WriteUInt32(code);
            SendPacket(host->second.peer, w.Bytes());
        }
        allocations.erase(a->id);
    }
};

ServicesServer::ServicesServer(ServicesOptions options) : _options(std::move(options)) {}

ServicesServer::~ServicesServer() { Stop(); }

size_t ServicesServer::SessionCount() const {
    // There is no state before the first Start. After Stop it is kept, so the last count can still
    // be read.
    if (!_state) return 0;
    std::lock_guard lock(_state->countMutex);
    return _state->sessionCount;
}

bool ServicesServer::Start() {
    // Refuses to start twice: assigning to a thread that is still joinable would end the program.
    if (_thread.joinable()) return false;
    EnsureEnetInitialized();
    auto state = std::make_unique<State>();
    ENetAddress a{};
    if (enet_address_set_host_ip(&a, _options.listenAddress.c_str()) != 0) return false;
    a.port = _options.servicePort;
    state->service = enet_host_create(&a, _options.maxConnections, 2, 0, 0);
    a.port = _options.relayPort;
    state->relay = enet_host_create(&a, _options.maxConnections, 2, 0, 0);
    if (!state->service || !state->relay) {
        // Either host may have been created without the other, so each is checked before it is
        // destroyed.
        if (state->service) enet_host_destroy(state->service);
        if (state->relay) enet_host_destroy(state->relay);
        return false;
    }
    // Requests are small: ENet refuses larger packets before it assembles them.
    state->service->maximumPacketSize = SP::MAX_MESSAGE;
    _servicePort = state->service->address.port;
    _relayPort = state->relay->address.port;
    state->relayPort = _relayPort;
    state->relayAddress = _options.relayPublishAddress.empty() ? _options.listenAddress : _options.relayPublishAddress;
    // The state is complete before the thread starts, as Run uses it from its first line. Each
    // start brings a new one, so sessions do not outlive a Stop and Start.
    _state = std::move(state);
    _stop = false;
    _thread = std::thread([this] { Run(); });
    return true;
}

void ServicesServer::Stop() {
    if (!_thread.joinable()) return;
    _stop = true;
    // Joined before the hosts are touched, because an ENet host must not be used from two threads
    // at once.
    _thread.join();
    for (ENetHost* h : {_state->service, _state->relay}) {
        // Tells connected peers at once instead of leaving them to time out. No events are handled
        // any more, so the tables are not updated here.
        for (size_t i = 0; i < h->peerCount; ++i)
            if (h->peers[i].state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&h->peers[i], CloseCode::CLOSED);
        enet_host_flush(h);
        enet_host_destroy(h);
    }
    _state->service = _state->relay = nullptr;
}

void ServicesServer::Run() {
    State& s = *_state;
    while (!_stop) {
        ENetEvent e;
        bool any = false;
        // A timeout of 0 returns at once, so each host is emptied of waiting events without
        // holding up the other.
        while (enet_host_service(s.service, &e, 0) > 0) {
            any = true;
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                // ENet reuses its peer slots, so the same pointer may have belonged to an earlier
                // connection; the entry has to start blank.
                s.conns[e.peer] = {};
                // Drops a peer that stops acknowledging after about 5 seconds; 0 keeps ENet's
                // default for the first limit. The disconnect event that follows triggers the
                // clean-up.
                enet_peer_timeout(e.peer, 0, 5000, 5000);
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // The span points into the packet, which therefore is destroyed only after the
                // handler returns.
                s.ServiceReceive(e.peer, {e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                s.ConnectionGone(e.peer);
            }
        }
        while (enet_host_service(s.relay, &e, 0) > 0) {
            any = true;
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                s.relayPeers[e.peer] = {};
                enet_peer_timeout(e.peer, 0, 5000, 5000);
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                s.RelayReceive(e.peer, {e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                s.RelayGone(e.peer, e.data);
            }
        }
        // Sends what the handlers queued in this round now, rather than when the hosts are next
        // serviced.
        enet_host_flush(s.service);
        enet_host_flush(s.relay);
        // Sleeps only after a round without events, which spares the processor when idle and adds
        // no wait under load.
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace qm
