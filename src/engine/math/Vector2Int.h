/*
 * Holds a pair of 32-bit integers with componentwise arithmetic; sums, differences, products and
 * quotients go through the detail helpers, which Vector3Int shares. Operations that can run at
 * compile time are defined here, while indexing, text, lengths and rounding from float vectors are
 * defined in Vectors.cpp. A value turns into a Vector2 implicitly, but the way back needs an
 * explicit choice of FloorToInt, CeilToInt or RoundToInt.
 */
#pragma once
// 2D integer vector. Arithmetic wraps around on overflow (two's complement,
// never undefined); division by zero gives 0 in that component; == is exact,
// so these can be hash keys (std::hash is provided).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"

namespace qm {

namespace detail {
// Wrapping int arithmetic without signed overflow.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    // Unsigned addition is defined modulo 2^32, so the casts must come before the sum: INT_MAX + 1
    // becomes 0x80000000, which reads back as INT_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
    // Keeps the low 32 bits of the product: 65536 * 65536 is 2^32, so the result is 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncating division; x / 0 gives 0 and INT_MIN / -1 gives INT_MIN.
constexpr int32_t SafeDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // INT_MIN / -1 would be 2^31, which int32_t cannot hold, and that division is undefined.
    // Negating by wrapping subtraction avoids it, so this test must stay ahead of the plain
    // division.
    if (b == -1) return WrapSub(0, a);
    return a / b;
}
} // namespace detail

struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // The struct is still incomplete here, so constants of its own type can only be declared; the
    // inline constexpr definitions after the struct give them their values.
    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    // Component 0 or 1; anything else throws IndexOutOfRangeException.
    int32_t operator[](int index) const;
    int32_t& operator[](int index);

    // The arguments are copies, so v.Set(v.y, v.x) swaps the components correctly.
    constexpr void Set(int32_t newX, int32_t newY) { x = newX; y = newY; }
    // Computed in 64 bits, then rounded to float.
    constexpr float sqrMagnitude() const {
        // Each square is at most 2^62, so the sum is at most 2^63. That is one more than int64_t
        // can hold, hence the addition in uint64_t.
        return static_cast<float>(static_cast<uint64_t>(static_cast<int64_t>(x) * x) +
                                  static_cast<uint64_t>(static_cast<int64_t>(y) * y));
    }
    float magnitude() const;
    // Float holds every integer only up to 2^24 in magnitude, so larger components may round:
    // 16777217 becomes 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; } // NOLINT

    // Each component clamped between min and max.
    constexpr void Clamp(const Vector2Int& min, const Vector2Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }

    // "(x, y)".
    std::string ToString() const;

    static float Distance(const Vector2Int& a, const Vector2Int& b);
    // Works per component, so the result may equal neither input: Min of (1, 5) and (3, 2) is (1,
    // 2).
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) {
        return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y)};
    }
    static Vector2Int FloorToInt(const Vector2& v);
    static Vector2Int CeilToInt(const Vector2& v);
    static Vector2Int RoundToInt(const Vector2& v);
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
    return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y)};
}
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
    return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y)};
}
constexpr Vector2Int operator-(const Vector2Int& a) { return {detail::WrapSub(0, a.x), detail::WrapSub(0, a.y)}; }
constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) { return Vector2Int::Scale(a, b); }
constexpr Vector2Int operator*(const Vector2Int& a, int32_t d) {
    return {detail::WrapMul(a.x, d), detail::WrapMul(a.y, d)};
}
constexpr Vector2Int operator*(int32_t d, const Vector2Int& a) { return a * d; }
// Truncates toward zero, so (-7, 7) / 2 is (-3, 3); flooring the same quotients would give (-4,
// 3).
constexpr Vector2Int operator/(const Vector2Int& a, int32_t d) {
    return {detail::SafeDiv(a.x, d), detail::SafeDiv(a.y, d)};
}
constexpr Vector2Int& operator+=(Vector2Int& a, const Vector2Int& b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, const Vector2Int& b) { return a = a - b; }
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }
std::ostream& operator<<(std::ostream& out, const Vector2Int& v);

} // namespace qm

template <>
struct std::hash<qm::Vector2Int> {
    std::size_t operator()(const qm::Vector2Int& v) const noexcept {
        // Packs x into the high half and y into the low half, so different vectors give different
        // 64-bit keys. The uint32_t casts prevent sign extension: without the one on y, y = -1
        // would fill the high half with ones and erase x.
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) |
                                     static_cast<uint32_t>(v.y));
    }
};
