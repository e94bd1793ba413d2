#pragma once
// Arithmetic on rectangle values for immediate-mode layout: copies with one
// field changed, lines of fixed height, horizontal division, aspect-ratio
// fitting, containment and clamping, and the reading of world-space
// rectangles (positioned by their top-left corner, height extending down).
// The argument is never changed; each operation returns a new value.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace qm {

class RectExtensions {
public:
    static constexpr float LINE_HEIGHT = 20.0f;

    static Rect WithX(Rect rect, float x) { rect.x = x; return rect; }
    static Rect WithY(Rect rect, float y) { rect.y = y; return rect; }
    static Rect WithWidth(Rect rect, float width) { rect.width = width; return rect; }
    static Rect WithHeight(Rect rect, float height) { rect.height = height; return rect; }
    static Rect WithPosition(Rect rect, Vector2 position) { return WithPosition(rect, position.x, position.y); }
    static Rect WithPosition(Rect rect, float x, float y) { rect.x = x; rect.y = y; return rect; }
    static Rect WithSize(Rect rect, Vector2 size) { return WithSize(rect, size.x, size.y); }
    static Rect WithSize(Rect rect, float x, float y) { rect.width = x; rect.height = y; return rect; }
    static Rect WithCenter(Rect rect, Vector2 center) { return WithCenter(rect, center.x, center.y); }
    static Rect WithCenter(Rect rect, float x, float y) {
        rect.x = x - rect.width * 0.5f;
        rect.y = y - rect.height * 0.5f;
        return rect;
    }
    static Rect PlusX(Rect rect, float x) { rect.x += x; return rect; }
    static Rect PlusY(Rect rect, float y) { rect.y += y; return rect; }
    static Rect PlusWidth(Rect rect, float width) { rect.width += width; return rect; }
    // Subtracts the amount (unlike PlusWidth).
    static Rect PlusHeight(Rect rect, float height) { rect.height -= height; return rect; }
    // Lines of 20 units, counted downward in top-down GUI space.
    static Rect MovedDownLine(Rect rect, int lineCount) { rect.y += static_cast<float>(lineCount) * LINE_HEIGHT; return rect; }
    static Rect ExpandedDownLine(Rect rect, int lineCount) {
        rect.height += static_cast<float>(lineCount) * LINE_HEIGHT;
        return rect;
    }

    // The largest rectangle of that width-over-height ratio inside rect,
    // centred when asked, else at rect's position.
    static Rect WithAspectRatio(Rect rect, float aspectRatio, bool center);
    // Side by side; an entry of exactly 0 takes rect's width minus the sum of
    // all entries (the spacing not subtracted).
    static std::vector<Rect> DivideHorizontally(Rect rect, const std::vector<float>& widths);
    static std::vector<Rect> DivideHorizontallyWithSpacing(Rect rect, float spacing, const std::vector<float>& widths);
    // divisions < 0 throws ArgumentOutOfRangeException; 0 gives none.
    static std::vector<Rect> DivideHorizontallyEqually(Rect rect, int divisions, float spacing);
    // Touching edges count as inside.
    static bool Contains(Rect rect, Rect other, bool includeEqual);
    static Vector2 Clamp(Rect rect, Vector2 point);

    static Vector2 GetCenterInWorldCoordinates(Rect rect) { return Vector2(rect.x + rect.width * 0.5f, rect.y - rect.height * 0.5f); }
    static void GetWorldCoordinates(Rect rect, float& xMin, float& xMax, float& yMin, float& yMax) {
        xMin = rect.x;
        xMax = rect.x + rect.width;
        yMin = rect.y - rect.height;
        yMax = rect.y;
    }
};

}  // namespace qm
