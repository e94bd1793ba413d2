/*
 * Extends the integer vector to three components, with the same wrapping and division helpers from
 * Vector2Int.h, so both types treat overflow and zero divisors alike. Arithmetic and comparison
 * are constexpr and defined here; indexing, text, lengths and rounding from Vector3 are in
 * Vectors.cpp. Conversions that keep all three components are implicit, while the one that drops z
 * is explicit. Equality and the hash both read exact component values, so equal vectors hash
 * alike.
 */
#pragma once
// 3D integer vector. Arithmetic wraps around on overflow (never undefined);
// division by zero gives 0 in that component; == is exact (std::hash provided).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace qm {

struct Vector3Int {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3Int(int32_t x_, int32_t y_) : x(x_), y(y_), z(0) {}

    // Declared const here because the type is incomplete inside its own body; the constexpr values
    // follow the struct.
    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    // Component 0, 1 or 2; anything else throws IndexOutOfRangeException.
    int32_t operator[](int index) const;
    // Returns a reference into this vector, so v[2] = 5 changes z; the reference must not outlive
    // the vector.
    int32_t& operator[](int index);

    constexpr void Set(int32_t newX, int32_t newY, int32_t newZ) { x = newX; y = newY; z = newZ; }
    // Computed in 64 bits (wrapping past 2^63), then rounded to float.
    constexpr float sqrMagnitude() const {
        // Widening one factor to int64_t before multiplying keeps each square exact, up to 2^62.
        // Three of them reach at most 3 * 2^62, which fits in uint64_t but would overflow int64_t.
        const uint64_t s = static_cast<uint64_t>(static_cast<int64_t>(x) * x) +
                           static_cast<uint64_t>(static_cast<int64_t>(y) * y) +
                           static_cast<uint64_t>(static_cast<int64_t>(z) * z);
        return static_cast<float>(s);
    }
    float magnitude() const;
    // Being implicit, this lets an integer vector be passed wherever a Vector3 is taken, with
    // components beyond 2^24 in magnitude possibly rounded.
    constexpr operator Vector3() const { // NOLINT(google-explicit-constructor)
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // Discards z, so it has to be written out as Vector2Int(v).
    explicit constexpr operator Vector2Int() const { return {x, y}; }

    constexpr void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }

    // "(x, y, z)".
    std::string ToString() const;

    static float Distance(const Vector3Int& a, const Vector3Int& b);
    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Componentwise product, also behind operator* for two vectors: (1, 2, 3) and (4, 5, 6) give
    // (4, 10, 18). It is neither a dot nor a cross product.
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
        return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y), detail::WrapMul(a.z, b.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v);
    static Vector3Int CeilToInt(const Vector3& v);
    static Vector3Int RoundToInt(const Vector3& v);
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y), detail::WrapAdd(a.z, b.z)};
}
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y), detail::WrapSub(a.z, b.z)};
}
// Subtracting from 0 with wrapping keeps negation defined for INT_MIN, which stays INT_MIN.
constexpr Vector3Int operator-(const Vector3Int& a) {
    return {detail::WrapSub(0, a.x), detail::WrapSub(0, a.y), detail::WrapSub(0, a.z)};
}
constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) { return Vector3Int::Scale(a, b); }
constexpr Vector3Int operator*(const Vector3Int& a, int32_t d) {
    return {detail::WrapMul(a.x, d), detail::WrapMul(a.y, d), detail::WrapMul(a.z, d)};
}
constexpr Vector3Int operator*(int32_t d, const Vector3Int& a) { return a * d; }
// The divisor is tested for each component inside SafeDiv, so d = 0 gives (0, 0, 0) instead of
// trapping.
constexpr Vector3Int operator/(const Vector3Int& a, int32_t d) {
    return {detail::SafeDiv(a.x, d), detail::SafeDiv(a.y, d), detail::SafeDiv(a.z, d)};
}
constexpr Vector3Int& operator+=(Vector3Int& a, const Vector3Int& b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, const Vector3Int& b) { return a = a - b; }
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
std::ostream& operator<<(std::ostream& out, const Vector3Int& v);

} // namespace qm

template <>
struct std::hash<qm::Vector3Int> {
    std::size_t operator()(const qm::Vector3Int& v) const noexcept {
        // Going through uint32_t keeps a negative component from spreading ones into the upper
        // half of h.
        uint64_t h = static_cast<uint32_t>(v.x);
        // Multiplication binds tighter than ^, so h is scrambled first and the next component is
        // mixed in afterwards. This makes the order of components count: (1, 2, 3) and (3, 2, 1)
        // take different paths. The multiplier is odd, so multiplying modulo 2^64 loses no
        // information.
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.z);
        // 96 bits of input are folded into 64, so distinct vectors can share a hash; containers
        // tell them apart with the exact operator==.
        return std::hash<uint64_t>{}(h);
    }
};
