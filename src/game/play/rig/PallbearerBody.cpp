/*
 * Bends a pallbearer's arms towards the coffin, moves a fallen hat to another layer and spawns a
 * pallbearer at a placeholder. The arm captures its rest rotations in Start and then adds a
 * smoothed bend to them in LateUpdate, taking the hand, the grab point and the coffin from its
 * owner. The placeholder creates its pallbearer in a coroutine, a moment after Start, and then
 * hands it the player index and, if asked, a key mapping.
 */
#include "game/play/rig/PallbearerBody.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "game/mobile/MobileSpawn.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(PallbearerArm) {
    t.Name("PallbearerArm").Namespace("")
        .PrivateField<&PallbearerArm::_lowerArm>("_lowerArm", SerializeField{})
        .PrivateField<&PallbearerArm::_upperArmRotationFactor>("_upperArmRotationFactor", SerializeField{})
        .PrivateField<&PallbearerArm::_lowerArmRotationFactor>("_lowerArmRotationFactor", SerializeField{})
        .PrivateField<&PallbearerArm::_upperArmMaxRotation>("_upperArmMaxRotation", SerializeField{})
        .PrivateField<&PallbearerArm::_lowerArmMaxRotation>("_lowerArmMaxRotation", SerializeField{})
        .PrivateField<&PallbearerArm::_rotationSpeed>("_rotationSpeed", SerializeField{});
}
QM_REGISTER(PallbearerHat) { t.Name("PallbearerHat").Namespace(""); }
QM_REGISTER(PallbearerRoot) {
    t.Name("PallbearerRoot").Namespace("")
        .PrivateField<&PallbearerRoot::_pallbearerPrefab>("_pallbearerPrefab", SerializeField{})
        .PrivateField<&PallbearerRoot::_playerIndex>("_playerIndex", SerializeField{})
        .PrivateField<&PallbearerRoot::_shouldUseCustomInput>("_shouldUseCustomInput", SerializeField{})
        .PrivateField<&PallbearerRoot::_customInput>("_customInput", SerializeField{});
}

void PallbearerArm::Awake() {
    _pallbearer = gameObject()->GetComponentInParent<Pallbearer>(true);
    _animator = _pallbearer ? _pallbearer->GetAnimator() : nullptr;
}

void PallbearerArm::Start() {
    _upperArmDefaultRotation = transform()->localEulerAngles();
    if (_lowerArm) _lowerArmDefaultRotation = _lowerArm->localEulerAngles();
    _upperArmIKRotation = _upperArmDefaultRotation;
    _lowerArmIKRotation = _lowerArmDefaultRotation;
}

void PallbearerArm::LateUpdate() {
    Pallbearer* owner = _pallbearer.Get();
    if (!owner || !owner->IsCarryingCoffin() || owner->IsReconnectingToCoffin() || !owner->Hand()) return;
    // In any state but Idle the pose is left to the animator, since the writes below would replace
    // it.
    if (_animator && !_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) return;
    const float dy = owner->Hand()->position().y - owner->GetCoffinGrabPointInWorldSpace().y;
    // With the default factors a hand 0.5 above the grab point gives 30 degrees for the upper arm
    // and 45 for the lower; at 1.0 the results 60 and 90 are cut to 40 and 60.
    const float upper = std::clamp(_upperArmRotationFactor * dy, -_upperArmMaxRotation, _upperArmMaxRotation);
    const float lower = std::clamp(_lowerArmRotationFactor * dy, -_lowerArmMaxRotation, _lowerArmMaxRotation);
    Coffin* coffin = owner->GetTeam() ? owner->GetTeam()->GetCoffin() : nullptr;
    // The sign is +1 without a team or while the coffin's right axis points downwards, otherwise
    // -1, also for a team without a coffin.
    const float s = !owner->GetTeam() || (coffin && coffin->transform()->right().y < 0.0f) ? 1.0f : -1.0f;
    const float f = Mathf::Clamp01(Time::deltaTime() * _rotationSpeed);
    const Vector3 upperGoal = _upperArmDefaultRotation + Vector3(0, 0, upper);
    const Vector3 lowerGoal = _lowerArmDefaultRotation + Vector3(0, 0, lower * s);
    // Continues from the stored angles, as the animator may have moved the bones since. At the
    // default speed of 8, a frame of 0.05 s covers 0.4 of the way.
    _upperArmIKRotation = Vector3::Lerp(_upperArmIKRotation, upperGoal, f);
    _lowerArmIKRotation = Vector3::Lerp(_lowerArmIKRotation, lowerGoal, f);
    transform()->SetLocalEulerAngles(_upperArmIKRotation);
    if (_lowerArm) _lowerArm->SetLocalEulerAngles(_lowerArmIKRotation);
}

void PallbearerHat::OnJointBreak(float) {
    Debug::Log("'Is 'at fell off!", this);
    // The children change layer as well, so colliders on them follow the hat.
    GameObjectExtensions::SetLayerRecursively(gameObject(), Pallbearer::SmallPropLayer);
}

void PallbearerRoot::Start() { StartCoroutine(SpawnRoutine()); }

Routine PallbearerRoot::SpawnRoutine() {
    // The fields below are read after the wait, so an index or mapping set meanwhile still counts.
    // SpawnedPallbearer stays null until then.
    co_yield WaitForSeconds{0.1f};
    if (!_pallbearerPrefab) co_return;
    _pallbearer = MobileSpawn::Instantiate(_pallbearerPrefab.Get(), transform()->position(), Quaternion::identity);
    if (!_pallbearer) co_return;
    _pallbearer->transform()->SetParent(transform());
    _pallbearer->SetPlayerIndex(_playerIndex);
    if (_shouldUseCustomInput) _pallbearer->AssignCustomInput(_customInput);
}

}  // namespace qm
