/*
 * Holds the state of one coffin carrier and answers the questions its body parts ask each frame.
 * The legs read the movement state, walking direction, ground mask and jump progress through the
 * getters, and the arms read the hand, the grab point and the carrying state; both keep their own
 * pose and change nothing here. Some answers are worked out from other state instead of being
 * stored: carrying means that hand joints exist, and jumping means that the jump timer is above 0.
 * The two structs are held by copy, one for keys, one for face pictures.
 */
#pragma once
// A carrier of a team's coffin: a ragdoll (hips, head, hand, arms, legs)
// whose hips hang from an invisible kinematic body through the ground joint.
// Each physics step moves that body to the ground under the hips, a little
// ahead in the walking direction and raised by the jump, and the joint drags
// the ragdoll along. The hand holds the coffin through joints made at run
// time. Registers with PlayerManager::RegisterPallbearer at its first frame
// and deregisters when destroyed while a PlayerManager exists.
// The members the session, the teams and the triggers call are virtual so
// that tests can stand in a simpler body.
#include <string>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/math/FloatRange.h"
#include "engine/input/InputActions.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/VelocityBoostData.h"
#include "game/play/water/WaterVolume.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundInstance.h"

namespace qm {

class Animator;
class Collider;
class ConfigurableJoint;
class Coffin;
class InputAction;
class InputActionAsset;
class InputDevice;
class JointModifier;
class MovementState;
class PallbearerLeg;
class ParticleSystem;
class Rigidbody;
class SharedPlayerDevice;
class Sprite;
class SpriteRenderer;
class Team;
class Transform;
class WaterVolume;

// A keyboard mapping of one pallbearer.
struct CustomInputMappingData {
    QM_TYPE(CustomInputMappingData, ::qm::NoBase)
    KeyCode UpKey = KeyCode::None;
    KeyCode DownKey = KeyCode::None;
    KeyCode LeftKey = KeyCode::None;
    KeyCode RightKey = KeyCode::None;
    KeyCode JumpKey = KeyCode::None;
};

// The pictures of one face.
struct PallbearerFaceData {
    QM_TYPE(PallbearerFaceData, ::qm::NoBase)
    Ref<Sprite> NormalFace;
    Ref<Sprite> StrainingFace;
    std::vector<Ref<Sprite>> ChewingFrames;
};

class Pallbearer : public ScriptBehaviour {
    QM_OBJECT(Pallbearer, ScriptBehaviour)
public:
    // These are layer numbers, not masks. Shift before passing one to a raycast: layer 6 becomes 1
    // << 6, which is 64. With a 32-bit int the number has to stay below 31 for the shift to give a
    // positive mask.
    static constexpr int GroundLayer = 6;
    // PallbearerLeg treats this layer and MovingPlatformTeam2Layer alike: a foot planted on either
    // has its height looked up again each walking frame.
    static constexpr int MovingPlatformLayer = 13;
    static constexpr int MovingPlatformTeam2Layer = 20;
    // PallbearerHat moves itself and its children here once its joint breaks.
    static constexpr int SmallPropLayer = 12;
    static constexpr float MaxBridgeGapDistance = 0.5f;
    // The largest finite float. Unlike infinity it can go through a subtraction with itself or a
    // multiplication by 0 without giving NaN.
    static constexpr float UnlimitedForce = 3.4028235e38f;

    // Right after it is created by the team builder; faceOverrideIndex -1: the shuffled face.
    virtual void Setup(int playerIndex, Team* team, int faceOverrideIndex);
    virtual void OnGameStarted();

    // Can be null; PallbearerArm tests for that before it asks for the coffin, and so must other
    // callers.
    virtual Team* GetTeam() const { return _team.Get(); }
    virtual int PlayerIndex() const { return _playerIndex; }
    virtual Pallbearer* OtherPallbearer() const { return _otherPallbearer.Get(); }
    virtual void SetOtherPallbearer(Pallbearer* other) { _otherPallbearer = other; }
    virtual bool HasAssignedPlayer() const { return _hasAssignedPlayer; }
    virtual void SetHasAssignedPlayer(bool value) { _hasAssignedPlayer = value; }
    // Forgets the move and jump actions.
    virtual void ClearInputActions();

    // Read afresh by the legs. While it is null, a step has length 0 and PlaceFoot leaves the foot
    // where it was.
    virtual MovementState* CurrentMovementState() const { return _currentMovementState.Get(); }
    virtual void SetCurrentMovementState(MovementState* state);
    virtual void SetMovementStateToChangeToAfterStop(MovementState* state);
    virtual void SetIsStopped(bool isStopped, float stoppingSpeed);
    virtual void SetTargetHeightOverride(float height);
    virtual void StartFalling();
    // An override of this in a derived class hides the three-argument overload below, which is not
    // virtual. Such a class needs a using-declaration if callers are to reach both through its own
    // type.
    virtual void SetVelocityBoost(const VelocityBoostData& data);
    virtual void SetForceAllowBackwardsMovement(bool value) { _forceAllowBackwardsMovement = value; }

    virtual bool HasHat() const;
    // The lowest height a foot may take during a jump or a fall; PallbearerLeg lifts lower results
    // up to it.
    virtual float GroundHeight() const { return _groundHeight; }
    virtual float SpeedBoost() const { return _speedBoost; }
    // No separate flag exists, so this changes exactly when the joint list becomes empty or stops
    // being so. The arms stop bending as soon as it is false.
    virtual bool IsCarryingCoffin() const { return !_handJoints.empty(); }
    virtual Rigidbody* Hips() const { return _hips.Get(); }
    // Null when the rig has none.
    virtual Animator* GetAnimator() const { return _animator.Get(); }

    // Movement.
    void SetIsControllable(bool value);
    void SetForcedMovementState(MovementState* state) { _forcedMovementState = state; }
    void SetMoveInputOverride(const Vector2& input) { _moveInputOverride = input; }
    void SetVelocityBoost(float duration, float amount, bool accelerate);
    void SetMovingPlatform(Transform* platform);
    void SetGroundJointFollowTransform(Transform* follow, const Vector3& offset);
    void SetGroundHeight(float height) { _groundHeight = height; }
    void SetPlayerIndex(int index) { _playerIndex = index; }
    void OnCorpseReturnedToCoffin();
    // Signed along x: the legs multiply it by the walking direction, so with a positive factor a
    // boost of 2 adds to foot speed when walking towards +x and takes from it when walking towards
    // -x.
    float GetCurrentSpeedBoost() const;
    float GetNormalizedSpeedIncludingBoost() const;
    Vector2 GetMoveInput() const;
    bool IsJumpInputPressed() const;
    void TryJump();
    void StopFalling();
    // side 1 "Player Right", -1 "Player Left", else "Player".
    void AssignInputActions(SharedPlayerDevice* seat, const InputDevice* device, const InputActionAsset* actionAsset,
                            int actionMapSide);
    void AssignCustomInput(const CustomInputMappingData& mapping);

    // Carrying.
    void ConnectHandToCoffin(Transform* hand, Transform* connectedAnchor, bool freeXMotion);
    void DestroyHandJoints();
    Vector3 GetCoffinGrabPointInWorldSpace() const;
    Vector3 GetSpawnPosition() const;
    bool ForceMovementTowardsCoffin();
    void StartReconnectingHandToCoffin();
    void UpdateCoffinHandReconnection();
    void BecomeSwoleBearer();
    void BecomeNormal();
    void Trip();
    void HandleCoffinBrokenOnGate();
    void DisableStrainSounds();

    // Body.
    void ResetFootPositions();
    void SetLegsSliding(bool sliding);
    void EatHotdog(float fartReleaseTime, const VelocityBoostData& fartVelocityBoost);
    void Fart();
    void FallIntoManhole();
    void RegisterWaterVolume(WaterVolume* volume);
    void DeregisterWaterVolume(WaterVolume* volume);

    SharedPlayerDevice* GetSharedPlayerDevice() const { return _sharedPlayerDevice.Get(); }
    const CustomInputMappingData& CustomInput() const { return _customInput; }
    InputAction* JumpAction() const { return _jumpAction; }
    Rigidbody* Hand() const { return _hand.Get(); }
    Rigidbody* Head() const { return _head.Get(); }
    Collider* HipsCollider() const { return _hipsCollider.Get(); }
    Collider* HeadCollider() const { return _headCollider.Get(); }
    // The lists are returned by reference without a copy. Adding or removing entries while a
    // caller loops over one breaks that loop's iterators.
    const std::vector<Ref<Collider>>& Colliders() const { return _colliders; }
    const std::vector<Ref<Rigidbody>>& Rigidbodies() const { return _rigidbodies; }
    const std::vector<Ref<PallbearerLeg>>& Legs() const { return _legs; }
    ConfigurableJoint* GroundJoint() const { return _groundJoint.Get(); }
    Rigidbody* GroundJointRigidbody() const { return _groundJointRigidbody.Get(); }
    float MoveSpeedMultiplier() const { return _moveSpeedMultiplier; }
    // Its sign picks the side on which the next step lands and its size scales the step's reach.
    // With 1 and a step of 0.8 the foot goes 0.8 towards +x, with -1 the same distance towards -x.
    float ActualMovementDirection() const { return _actualMovementDirection; }
    // Returns the control flag and not a speed, so a controllable bearer that stands still counts
    // as moving too.
    bool IsMoving() const { return _isControllable; }
    bool IsControllable() const { return _isControllable; }
    bool IsFalling() const { return _isFalling; }
    bool IsTripping() const { return _isTripping; }
    bool IsSwolebearer() const { return _isSwolebearer; }
    // True while the timer is above 0. The legs compare it with the last frame's value to find
    // take-off and landing.
    bool IsJumping() const { return _jumpTimer > 0.0f; }
    bool IsGrounded() const { return _isGrounded; }
    bool IsStopping() const { return _isStopping; }
    // Takes precedence in PallbearerLeg over jumping, falling and walking: the feet then hang 0.75
    // under the hips.
    bool HasFallenIntoManhole() const { return _hasFallenIntoManhole; }
    bool IsReconnectingToCoffin() const { return _isReconnectingToCoffin; }
    int GroundLayerMask() const { return _groundLayerMask; }
    float HipsTargetYPosition() const { return _hipsTargetYPosition; }
    float JumpHeight() const { return _jumpHeight; }
    float TargetHeight() const { return _targetHeight; }
    float GroundAngle() const { return _groundAngle; }
    float BridgeGapDistance() const { return _bridgeGapDistance; }
    float FartReleaseTimer() const { return _fartReleaseTimer; }
    float StressTimer() const { return _stressTimer; }
    float LeftSwoleHandWeakness() const { return _leftSwoleHandWeakness; }
    float RightSwoleHandWeakness() const { return _rightSwoleHandWeakness; }
    const std::vector<Ref<ConfigurableJoint>>& HandJoints() const { return _handJoints; }
    const PallbearerFaceData& FaceData() const { return _faceData; }
    SpriteRenderer* FaceSpriteRenderer() const { return _faceSpriteRenderer.Get(); }
    Vector3 GroundJointRigidbodyPosition() const;
    Vector3 GroundJointTargetPosition() const { return _groundJointTargetPosition; }
    float GroundJointConnectedAnchorY() const;
    // Scales how high a walking foot is lifted: at 0.5 a step rises half as far as it does at 1.
    float NormalizedHeight() const;
    // The legs evaluate the movement state's two jump curves at this value, so both curves have to
    // cover its whole range.
    float NormalizedJumpProgress() const;
    float DefaultHipsHeight() const { return _defaultHipsHeight; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool GameHasStarted() const;
    bool AllowsBackwardsMovement() const;
    bool CorpseIsOnGround() const;
    float MashHoldTime() const;
    void UpdateStress(float dt);
    void UpdateSwolebearer(float dt);
    void UpdateArmShake();
    void UpdateWaterBubbles();
    void ShowFace(Sprite* sprite);
    Coffin* TeamCoffin() const;
    Routine TripRoutine();
    // The boost is taken by value because a coroutine keeps its parameters across suspensions. A
    // reference would dangle once the caller's object is gone, while the copy in the coroutine
    // frame lives on.
    Routine EatHotdogRoutine(float fartReleaseTime, VelocityBoostData boost);
    Routine ChewRoutine();
    Routine ManholeRoutine();

    bool _debug = false;
    Ref<ConfigurableJoint> _groundJoint;
    Ref<Rigidbody> _hips, _hand, _head;
    Ref<Collider> _hipsCollider, _headCollider;
    std::vector<Ref<PallbearerLeg>> _legs;
    Ref<EffectSoundBank> _jumpSound, _skiJumpSound, _landSound, _skiLandSound;
    std::vector<Ref<EffectSoundBank>> _skiLoopSounds;
    int _playerIndex = -1;
    Ref<Team> _team;
    bool _hasAssignedPlayer = false;
    Ref<SharedPlayerDevice> _sharedPlayerDevice;
    bool _isUsingCustomInput = false;
    InputAction* _moveAction = nullptr;  // in _actionAssetCopy
    InputAction* _jumpAction = nullptr;
    // Holds the actions that _moveAction and _jumpAction point to. Those are raw pointers, so
    // whenever this copy is replaced or released they have to be set again or cleared, or they
    // dangle.
    Ref<InputActionAsset> _actionAssetCopy;
    bool _deviceIsGamepad = false;
    CustomInputMappingData _customInput;
    Ref<Rigidbody> _groundJointRigidbody;
    std::vector<Ref<Collider>> _colliders;
    std::vector<Ref<Rigidbody>> _rigidbodies;
    Ref<Animator> _animator;
    // Starts as 64, the ground layer alone. Layers 13 and 20 are not in it, so platforms carry
    // feet after their bits have been added.
    int _groundLayerMask = 1 << GroundLayer;
    Ref<JointModifier> _groundJointModifier;
    Ref<Transform> _groundJointFollowTransform;
    Vector3 _groundJointFollowTransformOffset;
    Ref<Pallbearer> _otherPallbearer;
    Ref<MovementState> _currentMovementState;
    Vector2 _moveInputOverride;
    bool _overrideTargetHeight = false;
    float _targetHeightOverride = 0.0f;
    int _lastMashedXMoveInput = 0;
    float _mashDecayCooldown = 0.0f;
    Vector3 _groundJointTargetPosition;
    // Starts at 1 and not 0, as the legs multiply by it: with 0 a step would have no reach and
    // neither direction test in PlaceFoot could pass.
    float _actualMovementDirection = 1.0f;
    float _forcedMovementOffset = 0.0f;
    float _bridgeGapDistance = 0.0f;
    bool _isFalling = false;
    bool _isStopping = false;
    bool _forceAllowBackwardsMovement = false;
    float _stoppingSpeed = 10000.0f;
    Ref<MovementState> _forcedMovementState;
    Ref<MovementState> _movementStateToChangeToAfterStop;
    Ref<MovementState> _movementStateToChangeToAfterCorpsePickup;
    float _fallingLandCooldownTimer = 0.0f;
    float _fallVelocity = 0.0f;
    float _velocityBoostAmount = 0.0f;
    float _velocityBoostTimer = 0.0f;
    bool _accelerateVelocityBoost = false;
    bool _isControllable = false;
    float _defaultHipsHeight = 0.0f;
    float _targetHeight = 0.0f;
    float _groundHeight = 0.0f;
    float _hipsTargetYPosition = 0.0f;
    float _groundAngle = 0.0f;
    Ref<Transform> _movingPlatform;
    Vector3 _movingPlatformLastPosition;
    float _speedBoost = 0.0f;
    float _skiSlopeSpeedBoost = 0.0f;
    float _moveSpeedMultiplier = 1.0f;
    bool _isGrounded = false;
    float _jumpCooldown = 0.0f;
    // IsJumping is this timer compared with 0, so clearing it ends the jump for the legs as well.
    float _jumpTimer = 0.0f;
    float _jumpHeight = 0.0f;
    float _groundHeightAtJump = 0.0f;
    Ref<Transform> _spawnPoint;
    SoundHandle<EffectSoundInstance> _skiLoopInstance;

    // Carrying.
    Ref<Transform> _leftUpperArm, _leftLowerArm, _rightUpperArm, _rightLowerArm;
    Ref<SpriteRenderer> _faceSpriteRenderer;
    Vector3 _faceSpriteDefaultLocalPosition;
    Ref<EffectSoundBank> _lightEffortSound, _heavyEffortSound, _tripSound;
    float _coffinStressAngle = 30.0f;
    float _stressTriggerDuration = 0.5f;
    FloatRange _stressEffortSoundIntervalRange{1.0f, 2.0f};
    float _tripStunDuration = 1.5f;
    float _tripGetUpDuration = 0.5f;
    Vector3 _tripHipsForce;
    float _tripTwistForce = 0.0f;
    Ref<Collider> _tripChestFlattenCollider;
    Ref<Rigidbody> _leftSwoleHand, _rightSwoleHand;
    float _swolebearerWeakenDelay = 2.0f;
    float _swolebearerWeakenSpeed = 90.0f;
    float _minimumSwolebearerWeakenMultiplier = 0.2f;
    Vector3 _leftUpperArmDefaultPosition, _rightUpperArmDefaultPosition;
    // Drop an entry together with its joint: IsCarryingCoffin looks at the size alone, so a stale
    // entry would still count as carrying.
    std::vector<Ref<ConfigurableJoint>> _handJoints;
    Vector3 _handJointDefaultConnectedAnchor;
    float _defaultDistanceFromCoffinCenter = 0.0f;
    bool _isReconnectingToCoffin = false;
    bool _isTripping = false;
    Vector3 _coffinGrabPointOffset;
    float _stressTimer = 0.0f;
    float _nextStressEffortSoundTime = 0.0f;
    bool _isSwolebearer = false;
    float _swolebearerWeakenTimer = 0.0f;
    float _swolebearerWeakenAngle = 0.0f;
    bool _swolebearerWeakeningStarted = false;
    float _leftSwoleHandWeakness = 1.0f, _rightSwoleHandWeakness = 1.0f;
    Ref<JointModifier> _leftSwoleHandJointModifier, _rightSwoleHandJointModifier;
    float _leftSwoleHandMovementStrength = 0.0f, _rightSwoleHandMovementStrength = 0.0f;

    // Body.
    std::vector<PallbearerFaceData> _faceDatas;
    Ref<ConfigurableJoint> _hatJoint;
    Ref<EffectSoundBank> _eatHotdogSound;
    float _fartDistance = 3.0f;
    Ref<ParticleSystem> _farticles, _bubblesParticles;
    Ref<EffectSoundBank> _fartSound;
    bool _hasFallenIntoManhole = false;
    float _fartReleaseTimer = 0.0f;
    VelocityBoostData _fartVelocityBoost;
    PallbearerFaceData _faceData;
    std::vector<Ref<WaterVolume>> _waterVolumes;
    bool _registered = false;
};

}  // namespace qm
