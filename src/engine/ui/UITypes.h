#pragma once
// Small value types shared by the UI components.
#include "engine/reflect/Type.h"

namespace qm {

// Nine anchors: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
QM_DECLARE_ENUM(TextAnchor)

}  // namespace qm
