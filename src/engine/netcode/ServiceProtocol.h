#pragma once
// What the online services' clients and server say to each other over ENet:
// one JSON object per reliable packet.
//   request:  {"op": ..., "rid": n, ...}        answer: {"rid": n, "ok": true, ...}
//                                               or      {"rid": n, "ok": false, "error": text, "code": n}
//   notice:   {"event": "changed" | "deleted" | "removed", "session": {...}}
// Session ops: signIn, query, create, joinById, joinByCode, leave, delete,
// removePlayer, saveProperties, savePlayer, setNetwork. Relay ops:
// relayAllocate, relayJoinCode, relayJoin. Every op but signIn needs a
// signed-in connection. Packets over MAX_MESSAGE bytes are refused.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qm {

namespace ServiceProtocol {
constexpr size_t MAX_MESSAGE = 64 * 1024;
constexpr int MAX_MALFORMED = 3;

// Relay error codes (carried in "code").
constexpr int RELAY_JOIN_CODE_NOT_FOUND = 15001;
constexpr int RELAY_ALLOCATION_NOT_FOUND = 15002;
constexpr int RELAY_ALLOCATION_FULL = 15009;
constexpr int RELAY_NOT_OWNER = 15010;
// Session error codes.
constexpr int SESSION_NOT_FOUND = 404;
constexpr int SESSION_FULL = 409;
constexpr int SESSION_LOCKED = 423;
constexpr int SESSION_WRONG_PASSWORD = 401;
constexpr int NOT_SIGNED_IN = 403;
constexpr int BAD_REQUEST = 400;

inline std::vector<uint8_t> Encode(const nlohmann::json& j) {
    std::string text = j.dump();
    return {text.begin(), text.end()};
}
// Null for anything that is no JSON object or is too long.
inline std::optional<nlohmann::json> Decode(std::span<const uint8_t> bytes) {
    if (bytes.size() > MAX_MESSAGE) return std::nullopt;
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string HexOf(std::span<const uint8_t> bytes);
// Empty for text that is no even-length hex.
std::vector<uint8_t> BytesOfHex(const std::string& hex);
// Random hex of `bytes` secure random bytes.
std::string RandomHex(size_t bytes);
// Six characters from an alphabet without look-alikes.
std::string RandomCode();
// Compares without an early exit, so timing tells nothing about a key.
bool SameSecret(std::span<const uint8_t> a, std::span<const uint8_t> b);
}  // namespace ServiceProtocol

}  // namespace qm
