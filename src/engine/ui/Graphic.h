#pragma once
// Graphics: UI components that draw a mesh in their rectangle. The mesh is
// rebuilt only when marked dirty (colour, size, sprite, text, an effect
// changed): OnPopulateMesh fills a VertexHelper (the hook custom-mesh
// graphics override), then the mesh effects on the object modify it. The
// draw colour is the vertex colour times the renderer colour (what
// CrossFadeColor tweens) times the canvas-group alpha.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

class Canvas;

class Graphic : public UIBehaviour {
    QM_OBJECT(Graphic, UIBehaviour)
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c);
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }
    // Grows (negative: shrinks) the hit area: left, bottom, right, top.
    const Vector4& raycastPadding() const { return _raycastPadding; }
    void SetRaycastPadding(const Vector4& p) { _raycastPadding = p; }
    bool maskable() const { return _maskable; }
    void SetMaskable(bool v) { _maskable = v; SetVerticesDirty(); }
    Material* material() const { return _material.Get(); }
    void SetMaterial(Material* m) { _material = m; SetMaterialDirty(); }
    // The texture drawn (null: white).
    virtual Texture* mainTexture() const { return nullptr; }

    // The enclosing canvas (cached until the hierarchy changes).
    Canvas* canvas() const;
    // The rectangle, snapped to pixels on a pixel-perfect canvas.
    Rect GetPixelAdjustedRect() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty() { ++_materialVersion; }
    bool verticesDirty() const { return _dirty; }

    // The mesh in the rectangle's local space; rebuilt here when dirty.
    const VertexHelper& mesh();
    // Times the mesh was rebuilt (benchmarks and tests watch it).
    uint64_t meshBuilds() const { return _meshBuilds; }

    // The colour CrossFadeColor tweens; multiplies the vertex colours.
    const Color& rendererColor() const { return _rendererColor; }
    void SetRendererColor(const Color& c) { _rendererColor = c; }
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Advances every running fade (the UI update runs it once a frame).
    static void TickTweens();

    // Hit test of a screen point already inside the rectangle; override to refine.
    virtual bool Raycast(Vector2 screenPoint, const Component* eventCamera) const;
    // The clip rectangle from the masks above, in world space; false when none.
    bool GetClipRect(Rect& clip) const;

    // Active, enabled graphics in enabling order.
    static const std::vector<Graphic*>& allGraphics();

protected:
    Graphic() = default;
    // Fills the mesh; the default is one quad over the rectangle in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override { SetAllDirty(); }
    void OnCanvasGroupChanged() override {}

    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget = true;
    Vector4 _raycastPadding;
    bool _maskable = true;
    Ref<Material> _material;

private:
    VertexHelper _mesh;
    bool _dirty = true;
    uint64_t _meshBuilds = 0;
    uint64_t _materialVersion = 0;
    Color _rendererColor{1.0f, 1.0f, 1.0f, 1.0f};
    mutable Canvas* _canvas = nullptr;
    mutable uint64_t _canvasEpoch = 0;
    size_t _registryIndex = static_cast<size_t>(-1);
};

namespace ui_detail {
// The world-space bounds of the rectangle shrunk by inset (left, bottom, right, top).
Rect WorldBounds(const RectTransform* rt, const Vector4& inset);
}  // namespace ui_detail

}  // namespace qm
