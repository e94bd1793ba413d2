/*
 * Cuts a rectangle into columns, fits an aspect ratio into it, and tests or limits positions
 * against its edges. Columns run left to right from rect.x at full height and come back in input
 * order. No state is kept between calls.
 */
#include "framework/extensions/RectExtensions.h"

#include "engine/base/Exceptions.h"

namespace qm {

Rect RectExtensions::WithAspectRatio(Rect rect, float aspectRatio, bool center) {
    const Vector2 byHeight(rect.height * aspectRatio, rect.height);
    const Vector2 byWidth(rect.width, rect.width / aspectRatio);
    // Both candidates have the requested ratio, and the one that fits is chosen. With a 200 by 100
    // rect and ratio 1, 200 / 1 exceeds 100, so byHeight gives 100 by 100 and centring shifts x by
    // 50.
    Vector2 size;
    if (aspectRatio >= 1.0f)
        size = rect.width / aspectRatio > rect.height ? byHeight : byWidth;
    else
        size = rect.height * aspectRatio <= rect.width ? byHeight : byWidth;
    Rect out(rect.x, rect.y, size.x, size.y);
    if (center) {
        out.x = rect.x + rect.width * 0.5f - size.x * 0.5f;
        out.y = rect.y + rect.height * 0.5f - size.y * 0.5f;
    }
    return out;
}

std::vector<Rect> RectExtensions::DivideHorizontally(Rect rect, const std::vector<float>& widths) {
    return DivideHorizontallyWithSpacing(rect, 0.0f, widths);
}

std::vector<Rect> RectExtensions::DivideHorizontallyWithSpacing(Rect rect, float spacing,
                                                                const std::vector<float>& widths) {
    float sum = 0.0f;
    for (float w : widths) sum += w;
    std::vector<Rect> out;
    out.reserve(widths.size());
    float x = rect.x;
    for (float w : widths) {
        // Entries 30, 0, 20 in a width of 100 without spacing give 30, 50, 20.
        const float width = w == 0.0f ? rect.width - sum : w;
        out.emplace_back(x, rect.y, width, rect.height);
        x += width + spacing;
    }
    return out;
}

std::vector<Rect> RectExtensions::DivideHorizontallyEqually(Rect rect, int divisions, float spacing) {
    // Must precede the cast to size_t, which would turn a negative count into a huge one.
    if (divisions < 0) throw ArgumentOutOfRangeException("divisions", "The number of divisions is negative.");
    std::vector<Rect> out;
    if (divisions == 0) return out;
    out.reserve(static_cast<size_t>(divisions));
    // Only the gaps between columns count: width 100, 3 divisions and spacing 5 give (100 - 10) /
    // 3 = 30.
    const float w = (rect.width - static_cast<float>(divisions - 1) * spacing) / static_cast<float>(divisions);
    float x = rect.x;
    for (int i = 0; i < divisions; ++i) {
        out.emplace_back(x, rect.y, w, rect.height);
        x += w + spacing;
    }
    return out;
}

bool RectExtensions::Contains(Rect rect, Rect other, bool includeEqual) {
    if (includeEqual && other.x == rect.x && other.y == rect.y && other.width == rect.width &&
        other.height == rect.height)
        return true;
    return !(other.x < rect.x || other.y < rect.y || other.xMax() > rect.xMax() || other.yMax() > rect.yMax());
}

Vector2 RectExtensions::Clamp(Rect rect, Vector2 point) {
    if (point.x > rect.xMax()) point.x = rect.xMax();
    // The lower bound is applied last, so it wins if xMax lies below xMin.
    if (point.x < rect.xMin()) point.x = rect.xMin();
    if (point.y > rect.yMax()) point.y = rect.yMax();
    if (point.y < rect.yMin()) point.y = rect.yMin();
    return point;
}

}  // namespace qm
