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
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class Canvas;

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// Collects a graphic's vertices and triangles while it builds its mesh.
class VertexHelper {
public:
    void Clear() { _vertices.clear(); _indices.clear(); }
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }
    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0) { _vertices.push_back({position, color, uv0}); }
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    // Indices outside the vertices added so far are refused (ArgumentOutOfRangeException).
    void AddTriangle(int a, int b, int c);
    // Two triangles over four corners in order.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    void PopulateUIVertex(UIVertex& v, int i) const;
    void SetUIVertex(const UIVertex& v, int i);
    std::vector<UIVertex>& vertices() { return _vertices; }
    std::vector<uint32_t>& indices() { return _indices; }
    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<uint32_t> _indices;
};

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

// Modifies the mesh of the graphic on its object.
class BaseMeshEffect : public UIBehaviour {
    QM_OBJECT(BaseMeshEffect, UIBehaviour)
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

protected:
    BaseMeshEffect() = default;
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }
    void Dirty();
};

class Shadow : public BaseMeshEffect {
    QM_OBJECT(Shadow, BaseMeshEffect)
public:
    const Color& effectColor() const { return _effectColor; }
    void SetEffectColor(const Color& c) { _effectColor = c; Dirty(); }
    // Clamped to ±600 per axis.
    const Vector2& effectDistance() const { return _effectDistance; }
    void SetEffectDistance(Vector2 d);
    bool useGraphicAlpha() const { return _useGraphicAlpha; }
    void SetUseGraphicAlpha(bool v) { _useGraphicAlpha = v; Dirty(); }
    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Copies the original vertices under them, shifted and recoloured.
    void ApplyShadows(VertexHelper& vh, const std::vector<Vector2>& offsets) const;
    Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 _effectDistance{1.0f, -1.0f};
    bool _useGraphicAlpha = true;
};

class Outline final : public Shadow {
    QM_OBJECT(Outline, Shadow)
public:
    void ModifyMesh(VertexHelper& vh) override;
};

class Image : public Graphic, public ILayoutElement {
    QM_OBJECT(Image, Graphic)
public:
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
    void SetType(Type t) { _type = t; SetVerticesDirty(); }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; SetVerticesDirty(); }
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1 (NaN: 0).
    void SetFillAmount(float f);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; SetVerticesDirty(); }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; SetVerticesDirty(); }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; SetVerticesDirty(); }
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v) { _fillCenter = v; SetVerticesDirty(); }
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float v);
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    Texture* mainTexture() const override;
    // Sets the rectangle to the sprite's size.
    void SetNativeSize();

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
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
    Vector4 OuterUV() const;

    Ref<Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    int _fillOrigin = 0;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    float _pixelsPerUnitMultiplier = 1.0f;
};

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
    Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// Clips the graphics below it to the rectangle of its own graphic (drawn
// when showMaskGraphic); pointers outside it reach nothing below it.
class Mask final : public UIBehaviour {
    QM_OBJECT(Mask, UIBehaviour)
public:
    bool showMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool v) { _showMaskGraphic = v; }
    // Active and with a graphic of its own.
    bool MaskEnabled() const;

private:
    bool _showMaskGraphic = true;
};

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
