/*
 * Carries the tuning values Pallbearer reads while a state is current, covering height, speed,
 * jumping and camera framing. Changing state means pointing at another asset, so no values are
 * copied and code must treat the fields as shared by every pallbearer in that state.
 */
#pragma once
// A way of moving, authored as an enumeration asset. The named values are
// found by name on first use and kept; a missing one raises the lookup's
// not-found error.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "framework/math/FloatRange.h"
#include "framework/runtime/ScriptableEnum.h"

namespace qm {

class MovementState : public ScriptableEnum {
    QM_OBJECT(MovementState, ScriptableEnum)
public:
    float HeightAdjustmentSpeed = 0.0f;
    // Limits for the pallbearer's target height; input and overrides are clamped to it.
    FloatRange HeightRange{0.0f, 0.0f};
    FloatRange HandHeightRange{0.0f, 0.0f};
    float HipLiftForce = 0.0f;
    float GroundJointHeightChangeRate = 0.0f;
    bool CanControlSpeed = true;
    float MovementSpeed = 0.0f;
    bool MashButtonsToMove = false;
    float MaxSpeedBoost = 0.0f;
    // Boost per second at full stick, or, when MashButtonsToMove is set, a fixed amount per
    // alternating press.
    float SpeedBoostChangeRate = 0.0f;
    float SpeedBoostDecayRate = 0.0f;
    bool ResetFeetOnDirectionChange = false;
    float StepDistance = 0.0f;
    float StepHeight = 0.0f;
    float JumpHeight = 0.0f;
    // In seconds. Zero leaves the jump timer at zero, so no jump arc starts.
    float JumpDuration = 0.0f;
    AnimationCurve JumpCurve;
    AnimationCurve JumpFootDistanceMultiplierCurve;
    AnimationCurve JumpFootHeightMultiplierCurve;
    bool CameraFollowTargetDirectly = false;
    FloatRange CameraFollowSpeedMultiplier{0.0f, 0.0f};
    Vector3 CameraFollowTargetOffset;
    float AdditionalCameraFollowXOffsetBasedOnSpeed = 0.0f;
    float CameraOrthograpicSize = 2.0f;

    static MovementState* Idle();
    static MovementState* Walking();
    static MovementState* WalkingSlowly();
    static MovementState* Skiing();
    static MovementState* SkiingClimbing();
    static MovementState* SkiLift();
    static MovementState* Boating();
    static MovementState* MiniGame();
    static std::vector<MovementState*> AllMovementStates();

private:
    // Takes the caller's cache by reference so that it can fill it.
    static MovementState* Named(Ref<MovementState>& cache, const char* name);
};

}  // namespace qm
