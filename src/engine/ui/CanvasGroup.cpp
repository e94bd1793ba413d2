/*
 * Holds a fade and two input gates for a subtree and works out their combined effect for an
 * object. Each setter stores a changed value and calls Notify, which tells the UIBehaviours below.
 * The three static queries cache nothing: each climbs from the object through WalkGroups and
 * combines the active groups it meets.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

QM_REGISTER(CanvasGroup) {
    t.Name("CanvasGroup").PresentationOnly()
        .PrivateField<&CanvasGroup::_alpha>("alpha", SerializeField{})
        .PrivateField<&CanvasGroup::_interactable>("interactable", SerializeField{})
        .PrivateField<&CanvasGroup::_blocksRaycasts>("blocksRaycasts", SerializeField{})
        .PrivateField<&CanvasGroup::_ignoreParentGroups>("ignoreParentGroups", SerializeField{});
}

void CanvasGroup::SetAlpha(float a) {
    // NaN has to be caught first: std::clamp would let it through, and since NaN never equals
    // itself the test below could not stop repeated notifications.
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
            // The flag ends the climb only after this object's components are done, so other
            // enabled groups beside an ignoring one still count.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

// With 0.5 here and 0.8 on the parent the result is 0.4, or 0.5 if the nearer group ignores its
// parents. A null object or no groups gives 1.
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
