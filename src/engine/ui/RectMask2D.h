#pragma once
// RectMask2D: clips the graphics below it to its own rectangle.
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

// Clips the graphics below it to its rectangle, shrunk by the padding.
class RectMask2D final : public UIBehaviour {
    QM_OBJECT(RectMask2D, UIBehaviour)
public:
    // Left, bottom, right, top.
    const Vector4& padding() const { return _padding; }
    void SetPadding(const Vector4& p) { _padding = p; }
    // The clip rectangle in world space.
    Rect canvasRect() const;

private:
    Vector4 _padding;
};

}  // namespace qm
