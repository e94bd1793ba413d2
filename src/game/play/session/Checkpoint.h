#pragma once
// A checkpoint bell. The first pallbearer to enter its trigger claims it for
// its team (the trigger then switches off) and rings the bell.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/Rigidbody.h"
#include "sound/manager/SoundBank.h"

namespace qm {


class Checkpoint final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Checkpoint, ScriptBehaviour)
public:
    // Where a team restarting here places its coffin (above it).
    Vector3 SpawnPosition() const;
    // Hides the bell and switches the trigger off.
    void DisableCheckpoint();

    Collider* TriggerCollider() const { return _triggerCollider.Get(); }
    void SetTriggerCollider(Collider* collider) { _triggerCollider = collider; }
    void SetSpawnPositionOffset(const Vector3& offset) { _spawnPositionOffset = offset; }
    void SetBell(Rigidbody* bell) { _bell = bell; }

    void OnTriggerEnter(Collider* other) override;

private:
    Ref<Collider> _triggerCollider;
    Vector3 _spawnPositionOffset;
    Ref<Rigidbody> _bell;
    Ref<EffectSoundBank> _bellOneShotSound;
};

}  // namespace qm
