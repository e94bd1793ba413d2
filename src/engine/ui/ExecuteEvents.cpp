/*
 * Decides whether a component may receive events; Execute asks when collecting handlers and again
 * before each call.
 */
#include "engine/ui/ExecuteEvents.h"

namespace qm {

namespace ui_detail {
bool HandlerLive(const Component* c) {
    if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    // Components that aren't Behaviours need just an active object.
    return !b || b->isActiveAndEnabled();
}
}  // namespace ui_detail

}  // namespace qm
