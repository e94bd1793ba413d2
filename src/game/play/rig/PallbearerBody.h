#pragma once
// The smaller parts of a pallbearer's body: the arms that bend towards the
// coffin's grab point, the hat that falls off when its joint breaks, and the
// scene placeholder that spawns a pallbearer.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMessages.h"
#include "game/play/rig/Pallbearer.h"

namespace qm {

class Animator;
class Transform;

class PallbearerArm final : public ScriptBehaviour {
    QM_OBJECT(PallbearerArm, ScriptBehaviour)
protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Ref<Transform> _lowerArm;
    float _upperArmRotationFactor = 60.0f;
    float _lowerArmRotationFactor = 90.0f;
    float _upperArmMaxRotation = 40.0f;
    float _lowerArmMaxRotation = 60.0f;
    float _rotationSpeed = 8.0f;
    Ref<Pallbearer> _pallbearer;
    Ref<Animator> _animator;
    Vector3 _upperArmDefaultRotation, _lowerArmDefaultRotation;
    Vector3 _upperArmIKRotation, _lowerArmIKRotation;
};

class PallbearerHat final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(PallbearerHat, ScriptBehaviour)
public:
    void OnJointBreak(float breakForce) override;
};

class PallbearerRoot final : public ScriptBehaviour {
    QM_OBJECT(PallbearerRoot, ScriptBehaviour)
public:
    void SetPlayerIndex(int index) { _playerIndex = index; }
    void SetCustomInputMappingData(const CustomInputMappingData& mapping) {
        _customInput = mapping;
        _shouldUseCustomInput = true;
    }
    Pallbearer* SpawnedPallbearer() const { return _pallbearer.Get(); }

protected:
    void Start() override;

private:
    Routine SpawnRoutine();

    Ref<Pallbearer> _pallbearerPrefab;
    Ref<Pallbearer> _pallbearer;
    int _playerIndex = 0;
    bool _shouldUseCustomInput = false;
    CustomInputMappingData _customInput;
};

}  // namespace qm
