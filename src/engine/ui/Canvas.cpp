/*
 * Keeps a list of enabled canvases and fits root screen canvases to the screen. Changes to the
 * render mode or scale factor refit the canvas at once, and ForceUpdateCanvases refits every root
 * canvas before running pending layout and the render listeners. Whether a canvas is a root is
 * worked out from its ancestors on each call, so nothing has to be refreshed after re-parenting.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace qm {

QM_REGISTER_ENUM(RenderMode) {
    e.Name("RenderMode").Values(QM_ENUMERATORS(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace));
}

QM_REGISTER(Canvas) {
    t.Name("Canvas").PresentationOnly()
        .PrivateField<&Canvas::_renderMode>("renderMode", SerializeField{})
        .PrivateField<&Canvas::_worldCamera>("worldCamera", SerializeField{})
        .PrivateField<&Canvas::_planeDistance>("planeDistance", SerializeField{})
        .PrivateField<&Canvas::_pixelPerfect>("pixelPerfect", SerializeField{})
        .PrivateField<&Canvas::_overrideSorting>("overrideSorting", SerializeField{})
        .PrivateField<&Canvas::_sortingOrder>("sortingOrder", SerializeField{})
        .PrivateField<&Canvas::_referencePixelsPerUnit>("referencePixelsPerUnit", SerializeField{});
}

namespace {
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> all;
    return all;
}
int& NextOrder() {
    static int n = 0;
    return n;
}
}  // namespace

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    auto& c = Canvases();
    if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
    // The counter only grows, so disabling and re-enabling a canvas moves it after those enabled
    // earlier.
    _renderOrder = NextOrder()++;
    ApplyScreenRect();
}

void Canvas::OnDisable() {
    auto& c = Canvases();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void Canvas::SetRenderMode(RenderMode m) {
    _renderMode = m;
    ApplyScreenRect();
}

void Canvas::SetSortingOrder(int order) { _sortingOrder = std::clamp(order, MIN_SORTING_ORDER, MAX_SORTING_ORDER); }

void Canvas::SetScaleFactor(float f) {
    // ApplyScreenRect divides by the factor, so it must stay above zero; NaN, infinity, 0 and
    // negative values all become 1e-4.
    if (!std::isfinite(f) || f < 1e-4f) f = 1e-4f;
    if (f == _scaleFactor) return;
    _scaleFactor = f;
    ApplyScreenRect();
}

// Disabled or inactive canvases above do not count, so the answer can change when an ancestor is
// toggled.
bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        for (Canvas* c : p->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    return true;
}

// Keeps walking after a hit, so the topmost enabled canvas wins; without one above, the canvas
// itself is returned.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* p = transform()->parent(); p; p = p->parent())
        for (Canvas* c : p->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    return const_cast<Canvas*>(root);
}

// Does nothing for world-space and nested canvases. On a 1920x1080 screen with factor 2, the scale
// becomes 2, the size 960x540 and the centre (960, 540), so the scaled rectangle covers the screen
// exactly. Each setter is called only if its value differs, which spares repeated calls needless
// changes.
void Canvas::ApplyScreenRect() {
    if (!gameObject() || _renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    RectTransform* rt = RectTransform::Ensure(gameObject());
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    Vector3 scale(_scaleFactor, _scaleFactor, 1.0f);
    if (!(transform()->localScale() == scale)) transform()->SetLocalScale(scale);
    if (!(rt->anchorMin() == Vector2::zero) || !(rt->anchorMax() == Vector2::zero)) rt->SetAnchors(Vector2::zero, Vector2::zero);
    if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->SetPivot({0.5f, 0.5f});
    Vector2 size(w / _scaleFactor, h / _scaleFactor);
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->SetSizeDelta(size);
    Vector2 centre(w * 0.5f, h * 0.5f);
    if (rt->anchoredPosition().x != centre.x || rt->anchoredPosition().y != centre.y) rt->SetAnchoredPosition(centre);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Canvases(); }

EngineEvent<>& Canvas::willRenderCanvases() {
    static EngineEvent<> e;
    return e;
}

void Canvas::ForceUpdateCanvases() {
    RectTransform::SyncAll();
    // Iterates over a copy, because enabling or disabling a canvas during the loop changes the
    // shared list.
    auto canvases = Canvases();
    for (Canvas* c : canvases) {
        if (!c->isRootCanvas()) continue;
        // The scaler runs before the fit, so that the rectangle is computed with the factor it
        // sets.
        if (auto* s = c->GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) s->Handle();
        c->ApplyScreenRect();
    }
    // Layout needs the final canvas sizes, and listeners should see finished layout, hence this
    // order.
    LayoutRebuilder::RebuildPending();
    willRenderCanvases().Invoke();
}

}  // namespace qm
