/*
 * Marks how far a team has come: a pallbearer entering the trigger has its team and this
 * checkpoint passed to LevelManager, which stores the checkpoint's list index on the team for a
 * later restart. The trigger is then switched off and the bell pushed and sounded.
 */
#include "game/play/session/Checkpoint.h"

#include "engine/base/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/LevelManager.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(Checkpoint) {
    t.Name("Checkpoint").Namespace("")
        .PrivateField<&Checkpoint::_triggerCollider>("_triggerCollider", SerializeField{})
        .PrivateField<&Checkpoint::_spawnPositionOffset>("_spawnPositionOffset", SerializeField{})
        .PrivateField<&Checkpoint::_bell>("_bell", SerializeField{})
        .PrivateField<&Checkpoint::_bellOneShotSound>("_bellOneShotSound", SerializeField{});
}

Vector3 Checkpoint::SpawnPosition() const { return transform()->position() + _spawnPositionOffset; }

void Checkpoint::DisableCheckpoint() {
    if (Rigidbody* bell = _bell.Get()) bell->gameObject()->SetActive(false);
    if (Collider* trigger = _triggerCollider.Get()) trigger->SetEnabled(false);
}

void Checkpoint::OnTriggerEnter(Collider* other) {
    // The collider may sit on a child of the pallbearer, so the search goes up its parents; props
    // and corpses end here without using up the checkpoint.
    Pallbearer* pallbearer = other ? other->GetComponentInParent<Pallbearer>() : nullptr;
    if (!pallbearer) return;
    Debug::Log("Entered checkpoint");
    if (LevelManager* level = LevelManager::Instance()) level->OnCheckpointEntered(pallbearer->GetTeam(), this);
    if (Collider* trigger = _triggerCollider.Get()) trigger->SetEnabled(false);
    // The push along +x lands 0.5 below the centre of mass, so the bell turns as well as moves:
    // the lever (0, -0.5, 0) with impulse (1, 0, 0) gives an angular impulse of 0.5 about z.
    if (Rigidbody* bell = _bell.Get())
        bell->AddForceAtPosition(Vector3(1, 0, 0), bell->worldCenterOfMass() - Vector3(0, 0.5f, 0), ForceMode::Impulse);
    EffectSoundBankExtenstions::Play(_bellOneShotSound.Get());
}

}  // namespace qm
