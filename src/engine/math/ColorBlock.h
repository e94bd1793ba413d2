#pragma once
// Tint colours of a UI selectable in its five states, the multiplier applied
// to them and the cross-fade time between states.
#include "engine/math/Color.h"

namespace qm {

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    // Multiplies the state colour.
    float colorMultiplier = 1.0f;
    // Seconds.
    float fadeDuration = 0.1f;

    // The block a new selectable starts with (the member defaults above).
    static const ColorBlock defaultColorBlock;
};

inline constexpr ColorBlock ColorBlock::defaultColorBlock{};

constexpr bool operator==(const ColorBlock& x, const ColorBlock& y) {
    return x.normalColor == y.normalColor && x.highlightedColor == y.highlightedColor &&
           x.pressedColor == y.pressedColor && x.selectedColor == y.selectedColor &&
           x.disabledColor == y.disabledColor && x.colorMultiplier == y.colorMultiplier &&
           x.fadeDuration == y.fadeDuration;
}

} // namespace qm
