#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

QM_REGISTER(Graphic) {
    t.Name("Graphic")
        .PrivateField<&Graphic::_material>("material", SerializeField{})
        .PrivateField<&Graphic::_color>("color", SerializeField{})
        .PrivateField<&Graphic::_raycastTarget>("raycastTarget", SerializeField{})
        .PrivateField<&Graphic::_raycastPadding>("raycastPadding", SerializeField{})
        .PrivateField<&Graphic::_maskable>("maskable", SerializeField{});
}
QM_REGISTER(BaseMeshEffect) { t.Name("BaseMeshEffect"); }
QM_REGISTER(Shadow) {
    t.Name("Shadow")
        .PrivateField<&Shadow::_effectColor>("effectColor", SerializeField{})
        .PrivateField<&Shadow::_effectDistance>("effectDistance", SerializeField{})
        .PrivateField<&Shadow::_useGraphicAlpha>("useGraphicAlpha", SerializeField{});
}
QM_REGISTER(Outline) { t.Name("Outline"); }
QM_REGISTER_ENUM(Image::Type) {
    e.Name("Image.Type").Values(QM_ENUMERATORS(Image::Type, Simple, Sliced, Tiled, Filled));
}
QM_REGISTER_ENUM(Image::FillMethod) {
    e.Name("Image.FillMethod")
        .Values(QM_ENUMERATORS(Image::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360));
}
QM_REGISTER(Image) {
    t.Name("Image")
        .PrivateField<&Image::_sprite>("sprite", SerializeField{})
        .PrivateField<&Image::_type>("type", SerializeField{})
        .PrivateField<&Image::_preserveAspect>("preserveAspect", SerializeField{})
        .PrivateField<&Image::_fillCenter>("fillCenter", SerializeField{})
        .PrivateField<&Image::_fillMethod>("fillMethod", SerializeField{})
        .PrivateField<&Image::_fillAmount>("fillAmount", SerializeField{})
        .PrivateField<&Image::_fillClockwise>("fillClockwise", SerializeField{})
        .PrivateField<&Image::_fillOrigin>("fillOrigin", SerializeField{})
        .PrivateField<&Image::_pixelsPerUnitMultiplier>("pixelsPerUnitMultiplier", SerializeField{});
}
QM_REGISTER(RawImage) {
    t.Name("RawImage")
        .PrivateField<&RawImage::_texture>("texture", SerializeField{})
        .PrivateField<&RawImage::_uvRect>("uvRect", SerializeField{});
}
QM_REGISTER(Mask) { t.Name("Mask").PrivateField<&Mask::_showMaskGraphic>("showMaskGraphic", SerializeField{}); }
QM_REGISTER(RectMask2D) { t.Name("RectMask2D").PrivateField<&RectMask2D::_padding>("padding", SerializeField{}); }

// ---- vertex helper ----

void VertexHelper::AddTriangle(int a, int b, int c) {
    int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        throw ArgumentOutOfRangeException("index", "triangle index outside the vertices added");
    _indices.push_back(static_cast<uint32_t>(a));
    _indices.push_back(static_cast<uint32_t>(b));
    _indices.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    int start = currentVertCount();
    for (const auto& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i", "vertex index out of range");
    v = _vertices[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i", "vertex index out of range");
    _vertices[static_cast<size_t>(i)] = v;
}

// ---- graphic ----

namespace {
std::vector<Graphic*>& Graphics() {
    static std::vector<Graphic*> all;
    return all;
}

struct Tween {
    Ref<Graphic> target;
    Color start;
    Color end;
    float duration;
    float elapsed;
    bool ignoreTimeScale;
};

std::vector<Tween>& Tweens() {
    static std::vector<Tween> t;
    return t;
}

Color32 ToColor32(const Color& c) {
    auto b = [](float v) {
        if (!(v > 0.0f)) return static_cast<uint8_t>(0);
        if (v >= 1.0f) return static_cast<uint8_t>(255);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

UIVertex V(float x, float y, Color32 c, float u, float v) { return {{x, y, 0.0f}, c, {u, v}}; }

void Quad(VertexHelper& vh, float x0, float y0, float x1, float y1, Color32 c, float u0, float v0, float u1, float v1) {
    UIVertex q[4] = {V(x0, y0, c, u0, v0), V(x0, y1, c, u0, v1), V(x1, y1, c, u1, v1), V(x1, y0, c, u1, v0)};
    vh.AddUIVertexQuad(q);
}
}  // namespace

const std::vector<Graphic*>& Graphic::allGraphics() { return Graphics(); }

void Graphic::OnEnable() {
    _registryIndex = Graphics().size();
    Graphics().push_back(this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    auto& g = Graphics();
    if (_registryIndex < g.size() && g[_registryIndex] == this) {
        g[_registryIndex] = g.back();
        g[_registryIndex]->_registryIndex = _registryIndex;
        g.pop_back();
    }
    _registryIndex = static_cast<size_t>(-1);
    SetLayoutDirty();
}

void Graphic::SetColor(const Color& c) {
    if (c == _color) return;
    _color = c;
    SetVerticesDirty();
}

Canvas* Graphic::canvas() const {
    if (_canvasEpoch != RectTransform::hierarchyEpoch() || !_canvas) {
        _canvas = nullptr;
        for (Transform* t = transform(); t && !_canvas; t = t->parent())
            for (Component* c : t->gameObject()->components())
                if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->isActiveAndEnabled()) {
                    _canvas = cv;
                    break;
                }
        _canvasEpoch = RectTransform::hierarchyEpoch();
    }
    return _canvas;
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    r.width = std::max(0.0f, r.width);
    r.height = std::max(0.0f, r.height);
    Canvas* c = canvas();
    if (c && c->pixelPerfect() && c->renderMode() != RenderMode::WorldSpace) {
        float s = c->scaleFactor();
        r.x = std::round(r.x * s) / s;
        r.y = std::round(r.y * s) / s;
        r.width = std::round(r.width * s) / s;
        r.height = std::round(r.height * s) / s;
    }
    return r;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() { _dirty = true; }

void Graphic::SetLayoutDirty() {
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
    if (!LayoutRebuilder::isRebuilding()) SetLayoutDirty();
}

const VertexHelper& Graphic::mesh() {
    if (_dirty) {
        _dirty = false;
        ++_meshBuilds;
        _mesh.Clear();
        FrameLoop::Guard(this, [this] { OnPopulateMesh(_mesh); });
        for (Component* c : gameObject()->components())
            if (auto* e = dynamic_cast<BaseMeshEffect*>(c); e && e->isActiveAndEnabled())
                FrameLoop::Guard(e, [&] { e->ModifyMesh(_mesh); });
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Quad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), ToColor32(_color), 0.0f, 0.0f, 1.0f, 1.0f);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    Color end = target;
    if (!useRGB) end = {_rendererColor.r, _rendererColor.g, _rendererColor.b, target.a};
    if (!useAlpha) end.a = _rendererColor.a;
    auto& tw = Tweens();
    tw.erase(std::remove_if(tw.begin(), tw.end(), [this](const Tween& t) { return t.target.Unchecked() == this; }), tw.end());
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        _rendererColor = end;
        return;
    }
    tw.push_back({this, _rendererColor, end, duration, 0.0f, ignoreTimeScale});
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1.0f, 1.0f, 1.0f, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::TickTweens() {
    auto& tw = Tweens();
    for (size_t i = 0; i < tw.size();) {
        Tween& t = tw[i];
        Graphic* g = t.target.Get();
        if (!g) {
            tw.erase(tw.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t.elapsed += t.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        float k = std::min(1.0f, t.elapsed / t.duration);
        g->_rendererColor = Color::Lerp(t.start, t.end, k);
        if (k >= 1.0f)
            tw.erase(tw.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool Graphic::Raycast(Vector2, const Component*) const { return true; }

namespace {
Rect WorldBounds(const RectTransform* rt, const Vector4& inset) {
    Rect r = rt->rect();
    r = Rect::MinMaxRect(r.xMin() + inset.x, r.yMin() + inset.y, r.xMax() - inset.z, r.yMax() - inset.w);
    const Matrix4x4& m = rt->transform()->localToWorldMatrix();
    Vector3 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                    m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

bool Graphic::GetClipRect(Rect& clip) const {
    if (!_maskable) return false;
    bool any = false;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            Rect r;
            if (auto* m2 = dynamic_cast<RectMask2D*>(c); m2 && m2->isActiveAndEnabled())
                r = m2->canvasRect();
            else if (auto* m = dynamic_cast<Mask*>(c); m && m->MaskEnabled())
                r = WorldBounds(m->rectTransform(), {});
            else
                continue;
            clip = any ? Intersect(clip, r) : r;
            any = true;
        }
        if (t->GetComponent<Canvas>()) break;
    }
    return any;
}

// ---- effects ----

void BaseMeshEffect::Dirty() {
    if (!gameObject()) return;
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::SetEffectDistance(Vector2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    _effectDistance = {std::clamp(d.x, -600.0f, 600.0f), std::clamp(d.y, -600.0f, 600.0f)};
    Dirty();
}

void Shadow::ApplyShadows(VertexHelper& vh, const std::vector<Vector2>& offsets) const {
    std::vector<UIVertex> verts = vh.vertices();
    std::vector<uint32_t> idx = vh.indices();
    const size_t n = verts.size();
    std::vector<UIVertex>& outV = vh.vertices();
    std::vector<uint32_t>& outI = vh.indices();
    outV.clear();
    outI.clear();
    Color32 ec = ToColor32(_effectColor);
    for (const Vector2& o : offsets) {
        uint32_t base = static_cast<uint32_t>(outV.size());
        for (const UIVertex& v : verts) {
            UIVertex s = v;
            s.position.x += o.x;
            s.position.y += o.y;
            s.color = ec;
            if (_useGraphicAlpha) s.color.a = static_cast<uint8_t>((static_cast<int>(ec.a) * v.color.a) / 255);
            outV.push_back(s);
        }
        for (uint32_t i : idx) outI.push_back(base + i);
    }
    uint32_t base = static_cast<uint32_t>(outV.size());
    outV.insert(outV.end(), verts.begin(), verts.end());
    for (uint32_t i : idx) outI.push_back(base + i);
    (void)n;
}

void Shadow::ModifyMesh(VertexHelper& vh) { ApplyShadows(vh, {_effectDistance}); }

void Outline::ModifyMesh(VertexHelper& vh) {
    Vector2 d = _effectDistance;
    ApplyShadows(vh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

// ---- image ----

void Image::SetSprite(Sprite* s) {
    if (_sprite.Get() == s) return;
    _sprite = s;
    SetAllDirty();
}

void Image::SetFillAmount(float f) {
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    if (f == _fillAmount) return;
    _fillAmount = f;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float v) {
    _pixelsPerUnitMultiplier = std::isfinite(v) ? std::max(0.01f, v) : 1.0f;
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    float spritePpu = _sprite ? _sprite->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit() : 100.0f;
    return ref > 0.0f ? spritePpu / ref : 1.0f;
}

Texture* Image::mainTexture() const {
    Sprite* s = _sprite.Get();
    return s ? s->texture() : nullptr;
}

float Image::preferredWidth() const {
    Sprite* s = _sprite.Get();
    if (!s) return 0.0f;
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    Sprite* s = _sprite.Get();
    if (!s) return 0.0f;
    return s->rect().height / pixelsPerUnit();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
    SetAllDirty();
}

Vector4 Image::OuterUV() const {
    Sprite* s = _sprite.Get();
    return s ? s->uvRect() : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c = ToColor32(_color);
    Sprite* s = _sprite.Get();
    if (_preserveAspect && s && s->rect().height > 0.0f && r.height > 0.0f && (_type == Type::Simple || _type == Type::Filled)) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rectTransform()->pivot();
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    switch (_type) {
        case Type::Simple: Simple(vh, r, OuterUV(), c); break;
        case Type::Sliced: Sliced(vh, r, c); break;
        case Type::Tiled: Tiled(vh, r, c); break;
        case Type::Filled: Filled(vh, r, OuterUV(), c); break;
    }
}

void Image::Simple(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const {
    Quad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), c, uv.x, uv.y, uv.z, uv.w);
}

void Image::Sliced(VertexHelper& vh, const Rect& r, Color32 c) const {
    Sprite* s = _sprite.Get();
    Vector4 border = s ? s->border() : Vector4();
    if (!s || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
        Simple(vh, r, OuterUV(), c);
        return;
    }
    Texture2D* tex = s->texture();
    float tw = tex ? static_cast<float>(std::max(1, tex->width())) : 1.0f;
    float th = tex ? static_cast<float>(std::max(1, tex->height())) : 1.0f;
    Vector4 outer = OuterUV();
    // Border in canvas units; shrunk together when the rectangle is too small.
    float ppu = pixelsPerUnit() * _pixelsPerUnitMultiplier;
    float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
    if (l + rr > r.width && l + rr > 0.0f) {
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0.0f) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    float us[4] = {outer.x, outer.x + border.x / tw, outer.z - border.z / tw, outer.z};
    float vs[4] = {outer.y, outer.y + border.y / th, outer.w - border.w / th, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            Quad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], c, us[x], vs[y], us[x + 1], vs[y + 1]);
        }
}

void Image::Tiled(VertexHelper& vh, const Rect& r, Color32 c) const {
    Sprite* s = _sprite.Get();
    Vector4 uv = OuterUV();
    if (!s) {
        Simple(vh, r, uv, c);
        return;
    }
    float ppu = pixelsPerUnit() * _pixelsPerUnitMultiplier;
    float tileW = s->rect().width / ppu, tileH = s->rect().height / ppu;
    // Tiny tiles would make a huge mesh: at most 128 per side.
    constexpr float MAX_TILES = 128.0f;
    if (!(tileW > 0.0f) || !(tileH > 0.0f)) return;
    tileW = std::max(tileW, r.width / MAX_TILES);
    tileH = std::max(tileH, r.height / MAX_TILES);
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tileH) {
        float y1 = std::min(y + tileH, r.yMax());
        float v1 = uv.y + (uv.w - uv.y) * ((y1 - y) / tileH);
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tileW) {
            float x1 = std::min(x + tileW, r.xMax());
            float u1 = uv.x + (uv.z - uv.x) * ((x1 - x) / tileW);
            Quad(vh, x, y, x1, y1, c, uv.x, uv.y, u1, v1);
        }
    }
}

void Image::Filled(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const {
    float f = _fillAmount;
    if (f <= 0.0f) return;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        if (_fillMethod == FillMethod::Horizontal) {
            if (_fillOrigin == 1) x0 = 1.0f - f; else x1 = f;
        } else {
            if (_fillOrigin == 1) y0 = 1.0f - f; else y1 = f;
        }
        Quad(vh, lerp(r.xMin(), r.xMax(), x0), lerp(r.yMin(), r.yMax(), y0), lerp(r.xMin(), r.xMax(), x1),
             lerp(r.yMin(), r.yMax(), y1), c, lerp(uv.x, uv.z, x0), lerp(uv.y, uv.w, y0), lerp(uv.x, uv.z, x1),
             lerp(uv.y, uv.w, y1));
        return;
    }
    // Radial fills: a fan from the centre point over the swept part of the
    // rectangle, in normalised coordinates.
    Vector2 centre;
    float start = 0.0f, sweep = 0.0f;
    const float PI = 3.14159265358979f;
    int o = _fillOrigin;
    if (_fillMethod == FillMethod::Radial90) {
        static const Vector2 C[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float S[4] = {PI / 2, 0.0f, -PI / 2, PI};
        centre = C[o & 3];
        start = S[o & 3];
        sweep = PI / 2;
    } else if (_fillMethod == FillMethod::Radial180) {
        static const Vector2 C[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float S[4] = {PI, PI / 2, 0.0f, -PI / 2};
        centre = C[o & 3];
        start = S[o & 3];
        sweep = PI;
    } else {
        static const float S[4] = {-PI / 2, PI, PI / 2, 0.0f};
        centre = {0.5f, 0.5f};
        start = S[o & 3];
        sweep = 2 * PI;
    }
    // Clockwise turns towards smaller angles; the other way starts at the far end.
    float a0 = _fillClockwise ? start : start - sweep;
    float a1 = _fillClockwise ? start - sweep * f : start - sweep + sweep * f;
    if (!_fillClockwise) std::swap(a0, a1);
    // a0 > a1 now: walk downwards from a0 to a1.
    auto edgePoint = [&](float a) {
        Vector2 d(std::cos(a), std::sin(a));
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        if (t > 1e29f) t = 0.0f;
        return Vector2(std::clamp(centre.x + d.x * t, 0.0f, 1.0f), std::clamp(centre.y + d.y * t, 0.0f, 1.0f));
    };
    std::vector<float> angles{a0};
    for (int k = -8; k <= 8; ++k) {
        float corner = PI / 4 + static_cast<float>(k) * (PI / 2);
        if (corner < a0 && corner > a1) angles.push_back(corner);
    }
    std::sort(angles.begin() + 1, angles.end(), std::greater<float>());
    angles.push_back(a1);
    auto vert = [&](Vector2 n) {
        return V(lerp(r.xMin(), r.xMax(), n.x), lerp(r.yMin(), r.yMax(), n.y), c, lerp(uv.x, uv.z, n.x), lerp(uv.y, uv.w, n.y));
    };
    int base = vh.currentVertCount();
    vh.AddVert(vert(centre));
    for (float a : angles) vh.AddVert(vert(edgePoint(a)));
    for (int i = 0; i + 1 < static_cast<int>(angles.size()); ++i) vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}

// ---- raw image ----

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Quad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), ToColor32(_color), _uvRect.xMin(), _uvRect.yMin(), _uvRect.xMax(),
         _uvRect.yMax());
}

// ---- masks ----

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && GetComponent<Graphic>() != nullptr; }

Rect RectMask2D::canvasRect() const { return WorldBounds(rectTransform(), _padding); }

}  // namespace qm
