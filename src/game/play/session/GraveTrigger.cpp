/*
 * Tells a corpse which grave it has entered, and hides the filling until FillGrave is called.
 * LevelManager later asks the corpse for this trigger on ground contact; leaving the volume does
 * not clear it here, so a bounce out still counts.
 */
#include "game/play/session/GraveTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/corpse/Corpse.h"

namespace qm {

QM_REGISTER(GraveTrigger) {
    t.Name("GraveTrigger").Namespace("")
        .PrivateField<&GraveTrigger::_isFinalGrave>("_isFinalGrave", SerializeField{})
        .PrivateField<&GraveTrigger::_graveFillObject>("_graveFillObject", SerializeField{});
}

void GraveTrigger::Start() {
    if (GameObject* fill = _graveFillObject.Get()) fill->SetActive(false);
}

void GraveTrigger::FillGrave() {
    if (GameObject* fill = _graveFillObject.Get()) fill->SetActive(true);
}

void GraveTrigger::OnTriggerEnter(Collider* other) {
    if (Corpse* corpse = other ? other->GetComponentInParent<Corpse>() : nullptr) corpse->SetGraveTrigger(this);
}

}  // namespace qm
