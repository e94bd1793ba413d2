#pragma once
// 2D rectangle: position (x, y) of its minimum corner, width and height.
// Degenerate inputs: a negative width or height puts xMax below xMin; Contains
// and Overlaps treat such rectangles as empty unless allowInverse is given,
// which first swaps the ends. Contains is half-open: [xMin, xMax) x [yMin, yMax).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"

namespace qm {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX; y = newY; width = newWidth; height = newHeight;
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr void position(const Vector2& value) { x = value.x; y = value.y; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr void size(const Vector2& value) { width = value.x; height = value.y; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr void center(const Vector2& value) { x = value.x - width / 2.0f; y = value.y - height / 2.0f; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // Moving one edge keeps the opposite edge in place.
    constexpr void xMin(float value) { const float old = xMax(); x = value; width = old - x; }
    constexpr void yMin(float value) { const float old = yMax(); y = value; height = old - y; }
    constexpr void xMax(float value) { width = value - x; }
    constexpr void yMax(float value) { height = value - y; }
    constexpr void min(const Vector2& value) { xMin(value.x); yMin(value.y); }
    constexpr void max(const Vector2& value) { xMax(value.x); yMax(value.y); }

    bool Contains(const Vector2& point) const;
    bool Contains(const Vector2& point, bool allowInverse) const;
    // Open intervals: rectangles that only touch do not overlap.
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // Point for normalised coordinates (0..1, clamped) and back (0..1, clamped;
    // a zero width or height gives 0 on that axis).
    static Vector2 NormalizedToPoint(const Rect& rectangle, const Vector2& normalizedRectCoordinates);
    static Vector2 PointToNormalized(const Rect& rectangle, const Vector2& point);

    // "(x:0.00, y:0.00, width:0.00, height:0.00)".
    std::string ToString() const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

// Exact comparison of the four fields.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const Rect& r);

// Integer margins of a rectangle. Sums saturate at the int range.
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    constexpr RectOffset() = default;
    constexpr RectOffset(int32_t left_, int32_t right_, int32_t top_, int32_t bottom_)
        : left(left_), right(right_), top(top_), bottom(bottom_) {}

    // left + right and top + bottom.
    int32_t horizontal() const;
    int32_t vertical() const;
    // Grown by the margins (y grows downwards at the top edge: y - top).
    Rect Add(const Rect& rect) const;
    // Shrunk by the margins; the inverse of Add.
    Rect Remove(const Rect& rect) const;

    // "RectOffset (l:0 r:0 t:0 b:0)".
    std::string ToString() const;
};

constexpr bool operator==(const RectOffset& a, const RectOffset& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

} // namespace qm
