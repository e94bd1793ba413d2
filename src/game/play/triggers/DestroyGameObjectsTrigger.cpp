/*
 * Clears a configured list of objects on the first entry, whichever pallbearer makes it.
 */
#include "game/play/triggers/DestroyGameObjectsTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(DestroyGameObjectsTrigger) {
    t.Name("DestroyGameObjectsTrigger").Namespace("")
        .PrivateField<&DestroyGameObjectsTrigger::_gameObjectsToDestroy>("_gameObjectsToDestroy", SerializeField{});
}

void DestroyGameObjectsTrigger::TriggerEnterAction(Pallbearer*) {
    // Entries already gone are skipped.
    for (const Ref<GameObject>& g : _gameObjectsToDestroy)
        if (g) Destroy(g.Get());
    // The search includes inactive children, and only the first collider found is switched off.
    if (Collider* c = GetComponentInChildren<Collider>(true)) c->SetEnabled(false);
}

}  // namespace qm
