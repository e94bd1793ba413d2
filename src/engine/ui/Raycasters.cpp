/*
 * Finds the graphics under a pointer. Enabled raycasters keep themselves in one shared list, which
 * all() exposes. GraphicRaycaster collects its canvas's graphics in draw order, walks them
 * backwards and puts each through a series of tests, from the rectangle to the graphic's own
 * Raycast. Hits are appended to the caller's vector, which may already hold those of other
 * raycasters.
 */
#include "engine/ui/Raycasters.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qm {

QM_REGISTER(BaseRaycaster) { t.Name("BaseRaycaster"); }
QM_REGISTER(GraphicRaycaster) {
    t.Name("GraphicRaycaster").Field<&GraphicRaycaster::ignoreReversedGraphics>("ignoreReversedGraphics");
}

namespace {
// A function-local static is built on first use, so registering does not depend on the
// initialization order of other globals.
std::vector<BaseRaycaster*>& Raycasters() {
    static std::vector<BaseRaycaster*> all;
    return all;
}

// Graphics under the canvas in draw order (parents before children).
void Collect(Transform* t, std::vector<Graphic*>& out) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole subtree, while a disabled graphic is only
    // left out itself and its children are still visited.
    if (!go->activeInHierarchy()) return;
    for (Component* c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Raycasters(); }

void BaseRaycaster::OnEnable() {
    auto& r = Raycasters();
    // Enabling twice must not list a raycaster twice, or its hits would be reported double.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void BaseRaycaster::OnDisable() {
    auto& r = Raycasters();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Component* GraphicRaycaster::eventCamera() const {
    Canvas* c = GetComponent<Canvas>();
    return c ? c->eventCamera() : nullptr;
}

// A world-space canvas, or a missing one, gets the lowest possible value, so it ranks behind every
// canvas with a larger sorting order.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->renderMode() != RenderMode::WorldSpace ? c->sortingOrder() : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    // Nested canvases take the render order of their root.
    return c && c->renderMode() != RenderMode::WorldSpace ? c->rootCanvas()->renderOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Component* cam = eventCamera();
    Vector2 sp = data.position;
    std::vector<Graphic*> graphics;
    Collect(canvas->transform(), graphics);
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
        Graphic* g = graphics[static_cast<size_t>(i)];
        // A nested canvas's graphics belong to its own raycaster.
        if (!g->raycastTarget() || g->canvas() != canvas) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) continue;
        Rect r = rt->rect();
        const Vector4& pad = g->raycastPadding();
        // Padding is left, bottom, right, top, and positive values shrink the target: with x from
        // -50 to 50 and a left padding of 10, a point at -45 misses. Points exactly on the edge
        // hit.
        if (local.x < r.xMin() + pad.x || local.x > r.xMax() - pad.z || local.y < r.yMin() + pad.y || local.y > r.yMax() - pad.w)
            continue;
        // Facing is tested only without a camera: a graphic turned 180 degrees about y has a
        // forward z of -1 and is skipped.
        if (ignoreReversedGraphics && cam == nullptr) {
            Vector3 fwd = rt->transform()->rotation() * Vector3::forward;
            if (fwd.z < 0.0f) continue;
        }
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, cam, world)) continue;
        Rect clip;
        // Clipping uses the world x and y of the hit, not the local point tested above.
        if (g->GetClipRect(clip) && !clip.Contains(Vector2(world.x, world.y))) continue;
        if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
        if (!g->Raycast(sp, cam)) continue;
        RaycastResult hit;
        hit.gameObject = g->gameObject();
        hit.module = this;
        // The position in draw order, so a larger depth lies further in front within this canvas.
        hit.depth = i;
        hit.sortingOrder = canvas->sortingOrder();
        // Taken before the push, so it equals the hit's place in the shared vector.
        hit.index = static_cast<int>(results.size());
        hit.worldPosition = world;
        hit.screenPosition = sp;
        results.push_back(hit);
    }
}

}  // namespace qm
