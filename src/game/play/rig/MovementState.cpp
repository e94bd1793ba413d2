/*
 * Registers the movement tuning types by field name and looks up the named movement states. Each
 * named accessor owns a static cached reference that Named fills on first use, so repeated calls
 * return the same asset and states can be compared by pointer. The lookup goes through
 * ScriptableEnum, which also supplies the full list.
 */
#include "game/play/rig/MovementState.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/rig/VelocityBoostData.h"

namespace qm {

// Registered as a value type, since it is passed and stored by copy rather than referenced as an
// object.
QM_REGISTER(VelocityBoostData) {
    t.Name("VelocityBoostData").Namespace("").ValueType()
        .Field<&VelocityBoostData::Duration>("Duration")
        .Field<&VelocityBoostData::BoostAmount>("BoostAmount")
        .Field<&VelocityBoostData::Accelerate>("Accelerate");
}

// The strings must stay equal to the names used in authored data, including the spelling of
// CameraOrthograpicSize. Renaming one side alone would break the match.
QM_REGISTER(MovementState) {
    t.Name("MovementState").Namespace("")
        .Field<&MovementState::HeightAdjustmentSpeed>("HeightAdjustmentSpeed")
        .Field<&MovementState::HeightRange>("HeightRange")
        .Field<&MovementState::HandHeightRange>("HandHeightRange")
        .Field<&MovementState::HipLiftForce>("HipLiftForce")
        .Field<&MovementState::GroundJointHeightChangeRate>("GroundJointHeightChangeRate")
        .Field<&MovementState::CanControlSpeed>("CanControlSpeed")
        .Field<&MovementState::MovementSpeed>("MovementSpeed")
        .Field<&MovementState::MashButtonsToMove>("MashButtonsToMove")
        .Field<&MovementState::MaxSpeedBoost>("MaxSpeedBoost")
        .Field<&MovementState::SpeedBoostChangeRate>("SpeedBoostChangeRate")
        .Field<&MovementState::SpeedBoostDecayRate>("SpeedBoostDecayRate")
        .Field<&MovementState::ResetFeetOnDirectionChange>("ResetFeetOnDirectionChange")
        .Field<&MovementState::StepDistance>("StepDistance")
        .Field<&MovementState::StepHeight>("StepHeight")
        .Field<&MovementState::JumpHeight>("JumpHeight")
        .Field<&MovementState::JumpDuration>("JumpDuration")
        .Field<&MovementState::JumpCurve>("JumpCurve")
        .Field<&MovementState::JumpFootDistanceMultiplierCurve>("JumpFootDistanceMultiplierCurve")
        .Field<&MovementState::JumpFootHeightMultiplierCurve>("JumpFootHeightMultiplierCurve")
        .Field<&MovementState::CameraFollowTargetDirectly>("CameraFollowTargetDirectly")
        .Field<&MovementState::CameraFollowSpeedMultiplier>("CameraFollowSpeedMultiplier")
        .Field<&MovementState::CameraFollowTargetOffset>("CameraFollowTargetOffset")
        .Field<&MovementState::AdditionalCameraFollowXOffsetBasedOnSpeed>("AdditionalCameraFollowXOffsetBasedOnSpeed")
        .Field<&MovementState::CameraOrthograpicSize>("CameraOrthograpicSize");
}

MovementState* MovementState::Named(Ref<MovementState>& cache, const char* name) {
    // The reference is tested on each call, so a cache that is empty or whose asset has gone is
    // looked up again. If the lookup throws, nothing is stored and the next call tries once more.
    if (!cache) cache = ScriptableEnum::GetValue<MovementState>(name);
    return cache.Get();
}

// Expands to one accessor with its own static cache. The lookup name is separate from the function
// name because some names contain a space, as in WalkingSlowly and "Walking Slowly".
#define QM_NAMED_STATE(FN, NAME)           \
    MovementState* MovementState::FN() {   \
        static Ref<MovementState> cache;   \
        return Named(cache, NAME);         \
    }
QM_NAMED_STATE(Idle, "Idle")
QM_NAMED_STATE(Walking, "Walking")
QM_NAMED_STATE(WalkingSlowly, "Walking Slowly")
QM_NAMED_STATE(Skiing, "Skiing")
QM_NAMED_STATE(SkiingClimbing, "Skiing Climbing")
QM_NAMED_STATE(SkiLift, "Ski Lift")
QM_NAMED_STATE(Boating, "Boating")
QM_NAMED_STATE(MiniGame, "Mini Game")
#undef QM_NAMED_STATE

std::vector<MovementState*> MovementState::AllMovementStates() { return ScriptableEnum::GetValues<MovementState>(); }

}  // namespace qm
