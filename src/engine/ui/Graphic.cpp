/*
 * Holds what drawn UI elements share: a registry of enabled graphics, lazily built meshes, colour
 * fades and the clip area from masks above. Setters just mark things dirty; mesh() rebuilds on the
 * next request, letting OnPopulateMesh fill the vertices and the mesh effects then alter them.
 * Fades live in one list for all graphics, which TickTweens advances, and they change
 * _rendererColor, leaving _color and the mesh alone.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

using ui_detail::AddQuad;
using ui_detail::ToColor32;
using ui_detail::WorldBounds;

QM_REGISTER(Graphic) {
    t.Name("Graphic").PresentationOnly()
        .PrivateField<&Graphic::_material>("material", SerializeField{})
        .PrivateField<&Graphic::_color>("color", SerializeField{})
        .PrivateField<&Graphic::_raycastTarget>("raycastTarget", SerializeField{})
        .PrivateField<&Graphic::_raycastPadding>("raycastPadding", SerializeField{})
        .PrivateField<&Graphic::_maskable>("maskable", SerializeField{});
}

namespace {
std::vector<Graphic*>& Graphics() {
    static std::vector<Graphic*> all;
    return all;
}

// A running fade. The Ref lets TickTweens notice that the graphic is gone and drop the entry.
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

}  // namespace

const std::vector<Graphic*>& Graphic::allGraphics() { return Graphics(); }

void Graphic::OnEnable() {
    // The index is remembered so that OnDisable can remove the graphic without searching the list.
    _registryIndex = Graphics().size();
    Graphics().push_back(this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    auto& g = Graphics();
    if (_registryIndex < g.size() && g[_registryIndex] == this) {
        // The last graphic takes the freed slot and its index: removing A from A, B, C leaves C,
        // B. The list order therefore carries no meaning.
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

// Finds the nearest enabled canvas, starting at the graphic's own object, and keeps it until the
// hierarchy epoch changes. A null result is not kept: without a canvas each call searches again.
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
    // Edges snap to whole screen pixels by rounding in scaled units: at scale 2, x 10.3 becomes
    // 20.6, then 21, then 10.5.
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
    // Resizes made by a running layout rebuild must not ask for another rebuild.
    if (!LayoutRebuilder::isRebuilding()) SetLayoutDirty();
}

const VertexHelper& Graphic::mesh() {
    if (_dirty) {
        // Cleared before building, so a SetVerticesDirty call during the build survives and takes
        // effect on the next request. A build that throws is not repeated until something marks
        // the graphic dirty again.
        _dirty = false;
        ++_meshBuilds;
        _mesh.Clear();
        FrameLoop::Guard(this, [this] { OnPopulateMesh(_mesh); });
        // Effects run in component order, each working on the mesh the previous one left.
        for (Component* c : gameObject()->components())
            if (auto* e = dynamic_cast<BaseMeshEffect*>(c); e && e->isActiveAndEnabled())
                FrameLoop::Guard(e, [&] { e->ModifyMesh(_mesh); });
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), ToColor32(_color), 0.0f, 0.0f, 1.0f, 1.0f);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    Color end = target;
    // Channels not being faded keep their current value as the end value.
    if (!useRGB) end = {_rendererColor.r, _rendererColor.g, _rendererColor.b, target.a};
    if (!useAlpha) end.a = _rendererColor.a;
    auto& tw = Tweens();
    // A graphic has at most one fade. The new one starts from the colour reached so far, so there
    // is no jump, but an alpha fade started during a colour fade stops the colour where it stands.
    tw.erase(std::remove_if(tw.begin(), tw.end(), [this](const Tween& t) { return t.target.Unchecked() == this; }), tw.end());
    // Written as a negation so that NaN also lands here. Zero, negative and infinite durations
    // apply the end colour at once, and TickTweens can divide by the duration.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        _rendererColor = end;
        return;
    }
    tw.push_back({this, _rendererColor, end, duration, 0.0f, ignoreTimeScale});
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is ignored because useRGB is false.
    CrossFadeColor({1.0f, 1.0f, 1.0f, alpha}, duration, ignoreTimeScale, true, false);
}

// Advances every fade by one frame. After an erase the index stays put, since the next entry has
// moved into its place.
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
        // With a duration of 0.5 and 0.125 elapsed, k is 0.25; the cap stops a long frame from
        // overshooting the end colour.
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
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that don't meet give an empty one instead of a negative size: x ranges 0 to 10
    // and 20 to 30 become 20 to 20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

// The inset is taken off in local space as left, bottom, right, top. The result is the upright box
// around the four transformed corners, so a rotated rectangle gets bounds larger than itself: a 10
// by 10 square turned 45 degrees gives about 14.1 by 14.1.
Rect ui_detail::WorldBounds(const RectTransform* rt, const Vector4& inset) {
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

bool Graphic::GetClipRect(Rect& clip) const {
    if (!_maskable) return false;
    bool any = false;
    // Starts at the parent, so a mask on the graphic's own object does not clip it. When no mask
    // applies, clip is left untouched and the result is false.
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
        // Checked after the object's components, so masks beside the canvas still count while
        // those above it don't.
        if (t->GetComponent<Canvas>()) break;
    }
    return any;
}

}  // namespace qm
