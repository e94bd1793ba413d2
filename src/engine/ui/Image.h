/*
 * Holds the sprite drawing settings and offers the sprite's size to the layout system. Setters
 * store a value and mark the mesh dirty, and the drawing itself happens later in OnPopulateMesh,
 * which picks one of four private builders by type.
 */
#pragma once
// Image: a graphic that draws a sprite: whole, nine-sliced, tiled or filled.
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

class Image : public Graphic, public ILayoutElement {
    QM_OBJECT(Image, Graphic)
public:
    // The type decides which settings count: preserveAspect applies to Simple and Filled,
    // fillCenter to Sliced, the pixel multiplier to Sliced and Tiled, and the fill settings to
    // Filled.
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    QM_DECLARE_NESTED_ENUM(Type)
    QM_DECLARE_NESTED_ENUM(FillMethod)
    // Origins: Horizontal 0 left 1 right; Vertical 0 bottom 1 top; Radial90
    // 0 bottom-left 1 top-left 2 top-right 3 bottom-right; Radial180 and
    // Radial360 0 bottom 1 left 2 top 3 right.

    Sprite* sprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* s);
    Type type() const { return _type; }
    // Only the vertices are marked, because the preferred size depends on the sprite and the
    // canvas and not on the type.
    void SetType(Type t) { _type = t; SetVerticesDirty(); }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; SetVerticesDirty(); }
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1 (NaN: 0).
    void SetFillAmount(float f);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; SetVerticesDirty(); }
    int fillOrigin() const { return _fillOrigin; }
    // Stored as given. Radial fills use its low two bits, and straight fills only ask whether it
    // is 1.
    void SetFillOrigin(int o) { _fillOrigin = o; SetVerticesDirty(); }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; SetVerticesDirty(); }
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v) { _fillCenter = v; SetVerticesDirty(); }
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    // Raised to at least 0.01; NaN and infinity become 1.
    void SetPixelsPerUnitMultiplier(float v);
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    Texture* mainTexture() const override;
    // Sets the rectangle to the sprite's size.
    void SetNativeSize();

    // Nothing to gather beforehand, as the preferred sizes are worked out from the sprite when
    // asked for.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    // The sprite's size is a preference only, so a layout may shrink the image to nothing.
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Simple(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const;
    void Sliced(VertexHelper& vh, const Rect& r, Color32 c) const;
    void Tiled(VertexHelper& vh, const Rect& r, Color32 c) const;
    void Filled(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const;
    // Low corner in x and y, high corner in z and w.
    Vector4 OuterUV() const;

    Ref<Sprite> _sprite;
    Type _type = Type::Simple;
    // Has no effect until the type is Filled.
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    int _fillOrigin = 0;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace qm
