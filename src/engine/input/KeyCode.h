#pragma once
// Key codes. Values are SDL2's key codes (printable keys are their ASCII
// lower-case character: Backspace 8, Return 13, Escape 27, Space 32), so
// stored mappings keep their numbers. The phone's back key arrives as Escape.
#include <cstdint>

#include "engine/reflect/Type.h"

namespace qm {

namespace keycode_detail {
constexpr int32_t Scan(int32_t scancode) { return scancode | (1 << 30); }
}  // namespace keycode_detail

enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    CapsLock = keycode_detail::Scan(57),
    F1 = keycode_detail::Scan(58), F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Insert = keycode_detail::Scan(73),
    Home = keycode_detail::Scan(74),
    PageUp = keycode_detail::Scan(75),
    End = keycode_detail::Scan(77),
    PageDown = keycode_detail::Scan(78),
    RightArrow = keycode_detail::Scan(79),
    LeftArrow = keycode_detail::Scan(80),
    DownArrow = keycode_detail::Scan(81),
    UpArrow = keycode_detail::Scan(82),
    KeypadEnter = keycode_detail::Scan(88),
    LeftControl = keycode_detail::Scan(224),
    LeftShift = keycode_detail::Scan(225),
    LeftAlt = keycode_detail::Scan(226),
    LeftCommand = keycode_detail::Scan(227),  // also the Windows key
    RightControl = keycode_detail::Scan(228),
    RightShift = keycode_detail::Scan(229),
    RightAlt = keycode_detail::Scan(230),
    RightCommand = keycode_detail::Scan(231),
};
QM_DECLARE_ENUM(KeyCode)

// Keyboard modifier flags of a key event.
enum class KeyModifiers : uint8_t { None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(KeyModifiers set, KeyModifiers flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

}  // namespace qm
