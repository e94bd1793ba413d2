#pragma once
// The handshake messages and the checks both ends run on them, and which
// messages each side accepts from its partner once connected.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mobile/lan/LanCodec.h"

namespace qm::LanHandshake {

inline constexpr std::string_view PROTOCOL_MISMATCH = "联机协议不一致，请在两台手机安装同一版本。";
inline constexpr std::string_view BUILD_MISMATCH = "游戏资源版本不一致，请安装同一份 APK。";
inline constexpr std::string_view WRONG_CODE = "房间验证码不正确。";
inline constexpr std::string_view ROOM_FULL = "房间已满，仅支持两人。";
inline constexpr std::string_view HOST_MISMATCH = "房主版本不一致。";

LanPacket HelloMessage(std::string_view build, std::string_view pin);
LanPacket WelcomeMessage(std::string_view build);
LanPacket RejectMessage(std::string_view reason);

// Host: the first refusal reason of a Hello, checked field by field, or none
// when it is acceptable. A malformed Hello throws.
std::optional<std::string> HelloRefusal(std::span<const uint8_t> payload, std::string_view build, std::string_view pin);

// Joiner: returns when the reply is a matching Welcome; otherwise throws
// IOException carrying the Reject's reason or HOST_MISMATCH.
void CheckReply(std::span<const uint8_t> payload, std::string_view build);

// Whether a connected partner may send this payload: a type the message table
// lets the partner send after the handshake, of the table's size.
bool PartnerMaySend(bool toHost, std::span<const uint8_t> payload);

}  // namespace qm::LanHandshake
