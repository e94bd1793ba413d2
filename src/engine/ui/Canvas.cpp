#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

QM_REGISTER_ENUM(RenderMode) {
    e.Name("RenderMode").Values(QM_ENUMERATORS(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace));
}

QM_REGISTER(Canvas) {
    t.Name("Canvas")
        .PrivateField<&Canvas::_renderMode>("renderMode", SerializeField{})
        .PrivateField<&Canvas::_worldCamera>("worldCamera", SerializeField{})
        .PrivateField<&Canvas::_planeDistance>("planeDistance", SerializeField{})
        .PrivateField<&Canvas::_pixelPerfect>("pixelPerfect", SerializeField{})
        .PrivateField<&Canvas::_overrideSorting>("overrideSorting", SerializeField{})
        .PrivateField<&Canvas::_sortingOrder>("sortingOrder", SerializeField{})
        .PrivateField<&Canvas::_referencePixelsPerUnit>("referencePixelsPerUnit", SerializeField{});
}

QM_REGISTER_ENUM(CanvasScaler::ScaleMode) {
    e.Name("CanvasScaler.ScaleMode")
        .Values(QM_ENUMERATORS(CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize));
}
QM_REGISTER_ENUM(CanvasScaler::ScreenMatchMode) {
    e.Name("CanvasScaler.ScreenMatchMode")
        .Values(QM_ENUMERATORS(CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink));
}
QM_REGISTER_ENUM(CanvasScaler::Unit) {
    e.Name("CanvasScaler.Unit")
        .Values(QM_ENUMERATORS(CanvasScaler::Unit, Centimeters, Millimeters, Inches, Points, Picas));
}

QM_REGISTER(CanvasScaler) {
    t.Name("CanvasScaler")
        .Field<&CanvasScaler::uiScaleMode>("uiScaleMode")
        .Field<&CanvasScaler::referencePixelsPerUnit>("referencePixelsPerUnit")
        .Field<&CanvasScaler::scaleFactor>("scaleFactor")
        .Field<&CanvasScaler::referenceResolution>("referenceResolution")
        .Field<&CanvasScaler::screenMatchMode>("screenMatchMode")
        .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight")
        .Field<&CanvasScaler::physicalUnit>("physicalUnit")
        .Field<&CanvasScaler::fallbackScreenDPI>("fallbackScreenDPI")
        .Field<&CanvasScaler::defaultSpriteDPI>("defaultSpriteDPI");
}

QM_REGISTER(CanvasGroup) {
    t.Name("CanvasGroup")
        .PrivateField<&CanvasGroup::_alpha>("alpha", SerializeField{})
        .PrivateField<&CanvasGroup::_interactable>("interactable", SerializeField{})
        .PrivateField<&CanvasGroup::_blocksRaycasts>("blocksRaycasts", SerializeField{})
        .PrivateField<&CanvasGroup::_ignoreParentGroups>("ignoreParentGroups", SerializeField{});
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
    if (!std::isfinite(f) || f < 1e-4f) f = 1e-4f;
    if (f == _scaleFactor) return;
    _scaleFactor = f;
    ApplyScreenRect();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        for (Canvas* c : p->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* p = transform()->parent(); p; p = p->parent())
        for (Canvas* c : p->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    return const_cast<Canvas*>(root);
}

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
    auto canvases = Canvases();
    for (Canvas* c : canvases) {
        if (!c->isRootCanvas()) continue;
        if (auto* s = c->GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) s->Handle();
        c->ApplyScreenRect();
    }
    LayoutRebuilder::RebuildPending();
    willRenderCanvases().Invoke();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
                return 1.0f;
            float rw = screen.x / referenceResolution.x;
            float rh = screen.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::Expand: return std::min(rw, rh);
                case ScreenMatchMode::Shrink: return std::max(rw, rh);
                case ScreenMatchMode::MatchWidthOrHeight:
                default: {
                    double lw = std::log2(static_cast<double>(rw));
                    double lh = std::log2(static_cast<double>(rh));
                    double m = std::clamp(static_cast<double>(matchWidthOrHeight), 0.0, 1.0);
                    if (!std::isfinite(m)) m = 0.0;
                    return static_cast<float>(std::exp2(lw + (lh - lw) * m));
                }
            }
        }
        case ScaleMode::ConstantPhysicalSize: {
            float current = dpi > 0.0f && std::isfinite(dpi) ? dpi : fallbackScreenDPI;
            float target = 72.0f;
            switch (physicalUnit) {
                case Unit::Centimeters: target = 2.54f; break;
                case Unit::Millimeters: target = 25.4f; break;
                case Unit::Inches: target = 1.0f; break;
                case Unit::Points: target = 72.0f; break;
                case Unit::Picas: target = 6.0f; break;
            }
            return current / target;
        }
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
    canvas->SetScaleFactor(ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                              Screen::dpi()));
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnEnable() { Handle(); }

void CanvasScaler::OnDisable() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

void CanvasGroup::SetAlpha(float a) {
    a = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    if (a == _alpha) return;
    _alpha = a;
    Notify();
}

void CanvasGroup::SetInteractable(bool v) {
    if (v == _interactable) return;
    _interactable = v;
    Notify();
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (v == _blocksRaycasts) return;
    _blocksRaycasts = v;
    Notify();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (v == _ignoreParentGroups) return;
    _ignoreParentGroups = v;
    Notify();
}

void CanvasGroup::Notify() {
    if (!gameObject()) return;
    for (UIBehaviour* u : gameObject()->GetComponentsInChildren<UIBehaviour>())
        FrameLoop::Guard(u, [u] { u->OnCanvasGroupChanged(); });
}

namespace {
// Walks the groups from the object upwards; f returns false to stop.
template <class F>
void WalkGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->gameObject()->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c);
            if (!g || !g->isActiveAndEnabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

}  // namespace qm
