/*
 * Walks one leg by code: it chooses ground points by raycast, moves the foot between them and
 * bends the two leg bones to fit. LateUpdate runs this in a fixed order: PlaceFoot computes the
 * foot position, SolveBones derives the knee from it, and the foot object is put in place last.
 * The step in progress lives in the last target, the target and the current position, and
 * FindNextFootPosition shifts the first two along. The owning Pallbearer supplies direction,
 * movement state and the jumping, falling and manhole conditions that pick how the foot is placed.
 */
#include "game/play/rig/PallbearerLeg.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/Easing.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(PallbearerLeg) {
    t.Name("PallbearerLeg").Namespace("")
        .PrivateField<&PallbearerLeg::_upperLeg>("_upperLeg", SerializeField{})
        .PrivateField<&PallbearerLeg::_lowerLeg>("_lowerLeg", SerializeField{})
        .PrivateField<&PallbearerLeg::_foot>("_foot", SerializeField{})
        .PrivateField<&PallbearerLeg::_extendedLegLength>("_extendedLegLength", SerializeField{})
        .PrivateField<&PallbearerLeg::_takeFirstStep>("_takeFirstStep", SerializeField{})
        .PrivateField<&PallbearerLeg::_slidingStepDistance>("_slidingStepDistance", SerializeField{})
        .PrivateField<&PallbearerLeg::_extraStepDistanceFromSpeedBoost>("_extraStepDistanceFromSpeedBoost", SerializeField{})
        .PrivateField<&PallbearerLeg::_stepMoveSpeed>("_stepMoveSpeed", SerializeField{})
        .PrivateField<&PallbearerLeg::_stepMoveSpeedSpeedBoostFactor>("_stepMoveSpeedSpeedBoostFactor", SerializeField{})
        .PrivateField<&PallbearerLeg::_footstepSound>("_footstepSound", SerializeField{});
}

namespace {
bool OnMovingPlatformLayer(const RaycastHit& hit) {
    if (!hit.collider) return false;
    const int layer = hit.collider->gameObject()->layer();
    return layer == Pallbearer::MovingPlatformLayer || layer == Pallbearer::MovingPlatformTeam2Layer;
}
}  // namespace

void PallbearerLeg::Awake() { _pallBearer = gameObject()->GetComponentInParent<Pallbearer>(true); }

void PallbearerLeg::Start() {
    FindNextFootPosition(false, true);
    // Nothing was planted before, so the first step must not be measured from the old target.
    _lastTargetFootPosition = _targetFootPosition;
}

Vector3 PallbearerLeg::FootPosition() const { return _foot ? _foot->position() : _currentFootPosition; }

float PallbearerLeg::StepDistance() const {
    const MovementState* s = _pallBearer ? _pallBearer->CurrentMovementState() : nullptr;
    return s ? s->StepDistance : 0.0f;
}

void PallbearerLeg::FindNextFootPosition(bool takeStep, bool moveImmediately) {
    // Done before the ray is cast. If the ray then misses, both targets are equal, and PlaceFoot
    // keeps the foot flat on its way to the old point.
    _lastTargetFootPosition = _targetFootPosition;
    const float direction = _pallBearer ? _pallBearer->ActualMovementDirection() : 1.0f;
    Vector3 origin = transform()->position() + Vector3::up * 2.0f;
    if (_isSliding) {
        origin.x += _slidingStepDistance * direction;
    } else if (takeStep) {
        origin += Vector3::right * (direction * StepDistance());
        _canPlayFootstepSound = true;
    }
    RaycastHit hit;
    const int mask = _pallBearer ? _pallBearer->GroundLayerMask() : (1 << Pallbearer::GroundLayer);
    if (!Physics::Raycast(origin, Vector3::down, hit, 100.0f, mask, QueryTriggerInteraction::Ignore)) return;
    _targetFootPosition = hit.point;
    _surfaceNormal = hit.normal;
    if (moveImmediately) _currentFootPosition = _targetFootPosition;
    _isFootOnMovingPlatform = OnMovingPlatformLayer(hit);
}

void PallbearerLeg::ResetFootPosition() {
    RaycastHit hit;
    const int mask = _pallBearer ? _pallBearer->GroundLayerMask() : (1 << Pallbearer::GroundLayer);
    if (!Physics::Raycast(transform()->position(), Vector3::down, hit, 100.0f, mask, QueryTriggerInteraction::Ignore)) return;
    // With a step of 0.8 the front foot goes 0.4 towards +x and the other 0.4 towards -x. The
    // height comes from the ground under the leg, not under the shifted point.
    const float half = StepDistance() * 0.5f;
    _targetFootPosition = hit.point + (_isFrontLeg ? Vector3::right : Vector3::left) * half;
    _currentFootPosition = _targetFootPosition;
    _lastTargetFootPosition = _targetFootPosition;
    _surfaceNormal = hit.normal;
}

void PallbearerLeg::OnStartedMoving() {
    if (_takeFirstStep) FindNextFootPosition(true, true);
    _lastTargetFootPosition = _targetFootPosition;
}

bool PallbearerLeg::GetGroundHeightFromFoot(float& height) const {
    RaycastHit hit;
    const int mask = _pallBearer ? _pallBearer->GroundLayerMask() : (1 << Pallbearer::GroundLayer);
    // Casting from 1 unit above the foot still finds ground that the foot has sunk into slightly.
    // On a miss, height keeps the caller's value.
    if (!Physics::Raycast(FootPosition() + Vector3::up, Vector3::down, hit, 100.0f, mask, QueryTriggerInteraction::Ignore))
        return false;
    height = hit.point.y;
    return true;
}

Vector3 PallbearerLeg::KneePosition(const Vector3& hip, const Vector3& foot, float extendedLegLength) {
    const Vector3 d = foot - hip;
    const float dist = d.magnitude();
    const Vector3 dir = dist <= 0.00001f ? Vector3::zero : d / dist;
    // Slack in the leg pushes the knee sideways from the midpoint. With a length of 1.2 and the
    // foot 1.0 straight below the hip, the knee lies halfway down and 0.2 to the side; from a
    // distance of 1.2 on the leg is straight. Bone lengths are not kept, so SolveBones has to move
    // the lower leg to the knee.
    const float bend = std::max(0.0f, extendedLegLength - dist);
    return hip + d / 2.0f + Vector3::Cross(dir, Vector3::back) * bend;
}

void PallbearerLeg::SolveBones() {
    const Vector3 hip = transform()->position();
    const Vector3 knee = KneePosition(hip, _currentFootPosition, _extendedLegLength);
    if (_upperLeg) {
        const float a = Vector3::SignedAngle(Vector3::down, knee - hip, Vector3::forward);
        _upperLeg->SetLocalRotation(Quaternion::Euler(0, 0, a));
    }
    if (_lowerLeg) {
        const Vector3 upperDir = (knee - hip).normalized();
        const float a = Vector3::SignedAngle(upperDir, _currentFootPosition - knee, Vector3::forward);
        _lowerLeg->SetLocalRotation(Quaternion::Euler(0, 0, a));
        _lowerLeg->SetPosition(knee);
    }
}

void PallbearerLeg::PlaceFoot(float dt) {
    Pallbearer* owner = _pallBearer.Get();
    const MovementState* state = owner->CurrentMovementState();
    Rigidbody* hips = owner->Hips();
    if (!state || !hips) return;
    Transform* hipsTransform = hips->transform();
    const float progress = owner->NormalizedJumpProgress();
    auto clampToBody = [&](Vector3 p) {
        // The ground wins over the hips limit: with hips at 1.0 and ground at 0.8, the cap of 0.7
        // is raised back to 0.8.
        p.y = std::max(owner->GroundHeight(), std::min(p.y, hips->position().y - 0.3f));
        return p;
    };
    if (owner->HasFallenIntoManhole()) {
        _currentFootPosition = hips->position() + Vector3::down * 0.75f;
    } else if (owner->IsJumping()) {
        // Captured once at take-off in the hips' space, so the foot travels with the body; a fall
        // reuses it.
        if (!_wasJumping) _footLocalOffsetForJump = hipsTransform->InverseTransformPoint(_currentFootPosition);
        Vector3 p = hipsTransform->TransformPoint(_footLocalOffsetForJump);
        p.y += state->JumpFootHeightMultiplierCurve.Evaluate(progress);
        p = clampToBody(p);
        p.x += state->JumpFootDistanceMultiplierCurve.Evaluate(progress);
        _currentFootPosition = p;
    } else if (owner->IsFalling()) {
        // 15 radians per second is a little over two turns each second. The added height and reach
        // both swing between 0 and 0.5, and the legs swap sine and cosine, so they do not move in
        // step.
        _legWiggleTimer += 15.0f * dt;
        Vector3 p = hipsTransform->TransformPoint(_footLocalOffsetForJump);
        const float a = _isFrontLeg ? std::sin(_legWiggleTimer) : std::cos(_legWiggleTimer);
        const float b = _isFrontLeg ? std::cos(_legWiggleTimer) : std::sin(_legWiggleTimer);
        p.y += a * 0.25f + 0.25f;
        p = clampToBody(p);
        p.x += b * 0.25f + 0.25f;
        _currentFootPosition = p;
    } else if (state == MovementState::SkiLift()) {
        _currentFootPosition = hipsTransform->TransformPoint(Vector3(0.2f, -0.4f, 0));
    } else {
        // The first walking frame after a jump aims at a new point without moving the foot there
        // at once, so it travels from its place in the air.
        if (_wasJumping) FindNextFootPosition(_takeFirstStep, false);
        const float direction = owner->ActualMovementDirection();
        const float legX = transform()->position().x;
        const float step = state->StepDistance;
        // With a step of 0.8 and direction 1, a foot planted at 5.8 stays until the leg reaches
        // 6.6, and then aims for 7.4. A sliding foot aims afresh each frame.
        if (_isSliding || (direction > 0.0f && legX - _targetFootPosition.x >= step) ||
            (direction < 0.0f && _targetFootPosition.x - legX >= step))
            FindNextFootPosition(true, false);
        // The platform may have moved since the foot was planted, so the target's height is looked
        // up again; x stays.
        if (_isFootOnMovingPlatform) {
            RaycastHit hit;
            if (Physics::Raycast(_currentFootPosition + Vector3::up, Vector3::down, hit, 100.0f, owner->GroundLayerMask(),
                                 QueryTriggerInteraction::Ignore))
                _targetFootPosition.y = hit.point.y;
        }
        // Kept at 0 or more, since a negative distance would make MoveTowards go away from the
        // target.
        const float speed =
            std::max(0.0f, _stepMoveSpeed + direction * owner->GetCurrentSpeedBoost() * _stepMoveSpeedSpeedBoostFactor);
        Vector3 flatTarget = _targetFootPosition;
        Vector3 flatFoot = _currentFootPosition;
        flatFoot.y = flatTarget.y;
        flatFoot = Vector3::MoveTowards(flatFoot, flatTarget, speed * dt);
        _currentFootPosition = flatFoot;
        if (!_isSliding && owner->MoveSpeedMultiplier() > 0.0f) {
            const float span = _targetFootPosition.x - _lastTargetFootPosition.x;
            // Lift follows distance covered, not time. Going from 5.8 to 7.4, a foot at 6.6 has p
            // = 0.5. A span of 0 would divide by 0.
            const float p = span == 0.0f ? 0.0f : Mathf::Clamp01((_currentFootPosition.x - _lastTargetFootPosition.x) / span);
            _currentFootPosition.y = _targetFootPosition.y +
                                     Easing::EaseThereAndBack(0.0f, state->StepHeight, p, EasingType::CubicOut) * owner->NormalizedHeight();
        }
        // Armed when a step is taken and cleared on arrival, so it sounds at most once per step;
        // it is cleared even when no sound is assigned.
        if (_canPlayFootstepSound && owner->IsControllable() &&
            Vector3::Distance(_currentFootPosition, _targetFootPosition) <= 0.01f) {
            if (_footstepSound)
                if (auto sound = EffectSoundBankExtenstions::Play(_footstepSound.Get(), _currentFootPosition))
                    sound->SetDelay(Random::Range(0.0f, 0.04f));
            _canPlayFootstepSound = false;
        }
    }
    _wasJumping = owner->IsJumping();
}

void PallbearerLeg::LateUpdate() {
    if (!_pallBearer) return;
    const float dt = Time::deltaTime();
    PlaceFoot(dt);
    SolveBones();
    if (_foot) {
        float goal = 0.0f;
        if (!_pallBearer->IsJumping()) {
            // Half the slope, so ground at 20 degrees tilts the foot by 10.
            goal = Vector3::SignedAngle(Vector3::up, _surfaceNormal, Vector3::forward) * 0.5f;
            if (_isSliding && _lowerLeg) goal -= Vector3::SignedAngle(Vector3::up, _lowerLeg->up(), Vector3::forward);
        }
        _footAngle = Mathf::Lerp(_footAngle, goal, Mathf::Clamp01(10.0f * dt));
        // Set after the bones, in world space, so that moving the lower leg cannot carry the foot
        // off its point.
        _foot->SetPosition(_currentFootPosition);
        _foot->SetLocalRotation(Quaternion::Euler(0, 0, _footAngle));
    }
}

}  // namespace qm
