/*
 * Registers the event enums and defines the event-data getters that need the full EventSystem and
 * raycaster types.
 */
#include "engine/ui/EventHandlers.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycasters.h"

namespace qm {

QM_REGISTER_ENUM(MoveDirection) {
    e.Name("MoveDirection").Values(QM_ENUMERATORS(MoveDirection, Left, Up, Right, Down, None));
}
QM_REGISTER_ENUM(PointerButton) {
    e.Name("PointerEventData.InputButton").Values(QM_ENUMERATORS(PointerButton, Left, Right, Middle));
}

GameObject* BaseEventData::selectedObject() const { return _system ? _system->currentSelectedGameObject() : nullptr; }

Component* PointerEventData::enterEventCamera() const {
    // The module is a raw pointer that starts out null, and the hit object may be gone, so both
    // are tested before the camera is requested.
    return pointerCurrentRaycast.module && pointerCurrentRaycast.isValid() ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

Component* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module && pointerPressRaycast.isValid() ? pointerPressRaycast.module->eventCamera() : nullptr;
}

}  // namespace qm
