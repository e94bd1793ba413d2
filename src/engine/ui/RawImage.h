/*
 * Pairs a texture with the UV rectangle to draw from it; both setters mark the vertices dirty, so
 * a change shows once the mesh is rebuilt.
 */
#pragma once
// RawImage: a graphic that draws a part of a texture.
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

class RawImage final : public Graphic {
    QM_OBJECT(RawImage, Graphic)
public:
    Texture* texture() const { return _texture.Get(); }
    void SetTexture(Texture* t) { _texture = t; SetVerticesDirty(); }
    const Rect& uvRect() const { return _uvRect; }
    void SetUVRect(const Rect& r) { _uvRect = r; SetVerticesDirty(); }
    Texture* mainTexture() const override { return _texture.Get(); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> _texture;
    // Covers the whole texture; a width of 2 would run u from 0 to 2.
    Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace qm
