#pragma once
// A procedural leg: plants its foot on the ground, steps once the body has
// walked a step past it, and bends its knee with a two-bone solution.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "sound/manager/SoundBank.h"

namespace qm {

class Pallbearer;
class Transform;

class PallbearerLeg final : public ScriptBehaviour {
    QM_OBJECT(PallbearerLeg, ScriptBehaviour)
public:
    void FindNextFootPosition(bool takeStep, bool moveImmediately);
    void ResetFootPosition();
    void OnStartedMoving();
    void SetIsFrontLeg(bool value) { _isFrontLeg = value; }
    void SetOtherLeg(PallbearerLeg* leg) { _otherLeg = leg; }
    void SetIsSliding(bool value) { _isSliding = value; }
    // A ray down from the foot; false when it finds no ground.
    bool GetGroundHeightFromFoot(float& height) const;
    void DisableFootstepSound() { _footstepSound = nullptr; }

    bool TakeFirstStep() const { return _takeFirstStep; }
    bool IsFrontLeg() const { return _isFrontLeg; }
    bool IsSliding() const { return _isSliding; }
    bool CanPlayFootstepSound() const { return _canPlayFootstepSound; }
    Vector3 FootPosition() const;
    const Vector3& CurrentFootPosition() const { return _currentFootPosition; }
    const Vector3& TargetFootPosition() const { return _targetFootPosition; }
    const Vector3& LastTargetFootPosition() const { return _lastTargetFootPosition; }
    void CopyTargetToLastTarget() { _lastTargetFootPosition = _targetFootPosition; }
    float ExtendedLegLength() const { return _extendedLegLength; }
    // The knee of the two-bone solution for a hip and a foot.
    static Vector3 KneePosition(const Vector3& hip, const Vector3& foot, float extendedLegLength);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    float StepDistance() const;
    void SolveBones();
    void PlaceFoot(float dt);

    Ref<Transform> _upperLeg, _lowerLeg, _foot;
    float _extendedLegLength = 0.5f;
    bool _takeFirstStep = false;
    float _slidingStepDistance = 0.3f;
    float _extraStepDistanceFromSpeedBoost = 0.0f;
    float _stepMoveSpeed = 4.0f;
    float _stepMoveSpeedSpeedBoostFactor = 1.0f;
    Ref<EffectSoundBank> _footstepSound;
    Ref<Pallbearer> _pallBearer;
    Ref<PallbearerLeg> _otherLeg;
    bool _isFrontLeg = false;
    Vector3 _currentFootPosition;
    Vector3 _targetFootPosition;
    Vector3 _lastTargetFootPosition;
    float _footAngle = 0.0f;
    Vector3 _surfaceNormal = Vector3::up;
    bool _wasJumping = false;
    Vector3 _footLocalOffsetForJump;
    bool _canPlayFootstepSound = false;
    bool _isSliding = false;
    float _legWiggleTimer = 0.0f;
    bool _isFootOnMovingPlatform = false;
};

}  // namespace qm
