/*
 * Three small behaviours that stand apart from PlayerTrigger and keep no record of who entered.
 * Two react to colliders of a coffin or a corpse, found by searching up from the touching
 * collider. The third swaps a sprite when something calls Switch.
 */
#include "engine/physics/Collider.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/SpriteRenderer.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/session/GameManager.h"
#include "game/play/triggers/ChangeCoffinMaterialTrigger.h"
#include "game/play/triggers/OvershootAchievementTrigger.h"
#include "game/play/triggers/SpriteVariant.h"

namespace qm {

QM_REGISTER(ChangeCoffinMaterialTrigger) {
    t.Name("ChangeCoffinMaterialTrigger").Namespace("")
        .PrivateField<&ChangeCoffinMaterialTrigger::_onEntryPhysicsMaterial>("_onEntryPhysicsMaterial", SerializeField{})
        .PrivateField<&ChangeCoffinMaterialTrigger::_onExitPhysicsMaterial>("_onExitPhysicsMaterial", SerializeField{});
}
QM_REGISTER(OvershootAchievementTrigger) { t.Name("OvershootAchievementTrigger").Namespace(""); }
QM_REGISTER(SpriteVariant) {
    t.Name("SpriteVariant").Namespace("")
        .PrivateField<&SpriteVariant::_variant>("_variant", SerializeField{})
        .PrivateField<&SpriteVariant::_sortingOrderOffset>("_sortingOrderOffset", SerializeField{});
}

// The material goes on the collider that touched, not on the whole coffin, so a coffin with
// several colliders changes piece by piece. An unset material leaves the collider as it was.
void ChangeCoffinMaterialTrigger::OnTriggerEnter(Collider* other) {
    if (other && _onEntryPhysicsMaterial && other->GetComponentInParent<Coffin>())
        other->SetSharedMaterial(_onEntryPhysicsMaterial.Get());
}

void ChangeCoffinMaterialTrigger::OnTriggerExit(Collider* other) {
    if (other && _onExitPhysicsMaterial && other->GetComponentInParent<Coffin>())
        other->SetSharedMaterial(_onExitPhysicsMaterial.Get());
}

void OvershootAchievementTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->GetComponentInParent<Corpse>()) return;
    GameManager::UnlockStorefrontAchievement(GameManager::ACHIEVEMENT_OVERSHOOT_GRAVE);
    // Switching off its own collider is what keeps later entries from asking for the unlock again.
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
}

void SpriteVariant::Switch() {
    SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) return;
    // Without a variant the sprite stays, but the sorting offset below is still added.
    if (_variant) renderer->SetSprite(_variant.Get());
    renderer->SetSortingOrder(renderer->sortingOrder() + _sortingOrderOffset);
}

}  // namespace qm
