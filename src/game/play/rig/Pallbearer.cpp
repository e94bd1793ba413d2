/*
 * Moves one bearer of a coffin by steering a kinematic-style target for the ground joint, while
 * the hips, arms and head follow through physics. Update reads input and turns it into target
 * height, speed boost and jump state; FixedUpdate turns those into a ground position; LateUpdate
 * adds face and arm effects. Hand joints tie the bearer to the coffin, and tripping, reconnecting
 * and the two-handed swolebearer mode remove and rebuild them. The two bearers of a team read and
 * change each other's state. Awake, Start and Setup have to run before the game starts, because
 * the frame methods rely on what they collect.
 */
#include "game/play/rig/Pallbearer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/extensions/LayerMaskExtensions.h"
#include "game/mobile/MobileInput.h"
#include "game/mobile/MobileSpawn.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/joining/SharedPlayerDevice.h"
#include "game/play/rig/JointModifier.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/PallbearerLeg.h"
#include "game/play/session/GameModes.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(CustomInputMappingData) {
    t.Name("CustomInputMappingData").Namespace("").ValueType()
        .Field<&CustomInputMappingData::UpKey>("UpKey")
        .Field<&CustomInputMappingData::DownKey>("DownKey")
        .Field<&CustomInputMappingData::LeftKey>("LeftKey")
        .Field<&CustomInputMappingData::RightKey>("RightKey")
        .Field<&CustomInputMappingData::JumpKey>("JumpKey");
}

QM_REGISTER(PallbearerFaceData) {
    t.Name("PallbearerFaceData").Namespace("").ValueType()
        .Field<&PallbearerFaceData::NormalFace>("NormalFace")
        .Field<&PallbearerFaceData::StrainingFace>("StrainingFace")
        .Field<&PallbearerFaceData::ChewingFrames>("ChewingFrames");
}

// The listed references may be left empty, which is why the code below tests them before use.
QM_REGISTER(Pallbearer) {
    t.Name("Pallbearer").Namespace("")
        .PrivateField<&Pallbearer::_debug>("_debug", SerializeField{})
        .PrivateField<&Pallbearer::_groundJoint>("_groundJoint", SerializeField{})
        .PrivateField<&Pallbearer::_hips>("_hips", SerializeField{})
        .PrivateField<&Pallbearer::_hand>("_hand", SerializeField{})
        .PrivateField<&Pallbearer::_head>("_head", SerializeField{})
        .PrivateField<&Pallbearer::_hipsCollider>("_hipsCollider", SerializeField{})
        .PrivateField<&Pallbearer::_headCollider>("_headCollider", SerializeField{})
        .PrivateField<&Pallbearer::_legs>("_legs", SerializeField{})
        .PrivateField<&Pallbearer::_jumpSound>("_jumpSound", SerializeField{})
        .PrivateField<&Pallbearer::_skiJumpSound>("_skiJumpSound", SerializeField{})
        .PrivateField<&Pallbearer::_landSound>("_landSound", SerializeField{})
        .PrivateField<&Pallbearer::_skiLandSound>("_skiLandSound", SerializeField{})
        .PrivateField<&Pallbearer::_skiLoopSounds>("_skiLoopSounds", SerializeField{})
        .PrivateField<&Pallbearer::_playerIndex>("_playerIndex", SerializeField{})
        .PrivateField<&Pallbearer::_customInput>("_customInput", SerializeField{})
        .PrivateField<&Pallbearer::_leftUpperArm>("_leftUpperArm", SerializeField{})
        .PrivateField<&Pallbearer::_leftLowerArm>("_leftLowerArm", SerializeField{})
        .PrivateField<&Pallbearer::_rightUpperArm>("_rightUpperArm", SerializeField{})
        .PrivateField<&Pallbearer::_rightLowerArm>("_rightLowerArm", SerializeField{})
        .PrivateField<&Pallbearer::_faceSpriteRenderer>("_faceSpriteRenderer", SerializeField{})
        .PrivateField<&Pallbearer::_lightEffortSound>("_lightEffortSound", SerializeField{})
        .PrivateField<&Pallbearer::_heavyEffortSound>("_heavyEffortSound", SerializeField{})
        .PrivateField<&Pallbearer::_tripSound>("_tripSound", SerializeField{})
        .PrivateField<&Pallbearer::_coffinStressAngle>("_coffinStressAngle", SerializeField{})
        .PrivateField<&Pallbearer::_stressTriggerDuration>("_stressTriggerDuration", SerializeField{})
        .PrivateField<&Pallbearer::_stressEffortSoundIntervalRange>("_stressEffortSoundIntervalRange", SerializeField{})
        .PrivateField<&Pallbearer::_tripStunDuration>("_tripStunDuration", SerializeField{})
        .PrivateField<&Pallbearer::_tripGetUpDuration>("_tripGetUpDuration", SerializeField{})
        .PrivateField<&Pallbearer::_tripHipsForce>("_tripHipsForce", SerializeField{})
        .PrivateField<&Pallbearer::_tripTwistForce>("_tripTwistForce", SerializeField{})
        .PrivateField<&Pallbearer::_tripChestFlattenCollider>("_tripChestFlattenCollider", SerializeField{})
        .PrivateField<&Pallbearer::_leftSwoleHand>("_leftSwoleHand", SerializeField{})
        .PrivateField<&Pallbearer::_rightSwoleHand>("_rightSwoleHand", SerializeField{})
        .PrivateField<&Pallbearer::_swolebearerWeakenDelay>("_swolebearerWeakenDelay", SerializeField{})
        .PrivateField<&Pallbearer::_swolebearerWeakenSpeed>("_swolebearerWeakenSpeed", SerializeField{})
        .PrivateField<&Pallbearer::_minimumSwolebearerWeakenMultiplier>("_minimumSwolebearerWeakenMultiplier", SerializeField{})
        .PrivateField<&Pallbearer::_faceDatas>("_faceDatas", SerializeField{})
        .PrivateField<&Pallbearer::_hatJoint>("_hatJoint", SerializeField{})
        .PrivateField<&Pallbearer::_eatHotdogSound>("_eatHotdogSound", SerializeField{})
        .PrivateField<&Pallbearer::_fartDistance>("_fartDistance", SerializeField{})
        .PrivateField<&Pallbearer::_farticles>("_farticles", SerializeField{})
        .PrivateField<&Pallbearer::_bubblesParticles>("_bubblesParticles", SerializeField{})
        .PrivateField<&Pallbearer::_fartSound>("_fartSound", SerializeField{});
}

namespace {

// Springs and dampers for the hand joint. The vertical spring is six times the horizontal one,
// because it carries the coffin's weight.
constexpr float HAND_X_SPRING = 500.0f, HAND_X_DAMPER = 5.0f;
constexpr float HAND_Y_SPRING = 3000.0f, HAND_Y_DAMPER = 10.0f;

// The named accessors throw when their asset is missing. Here a missing state becomes null, so a
// level without, say, a skiing state still runs.
MovementState* StateOrNull(MovementState* (*named)()) {
    try {
        return named();
    } catch (const std::exception&) {
        return nullptr;
    }
}
// A null state matches nothing, even when the named state is missing too.
bool Is(const MovementState* s, MovementState* (*named)()) { return s && s == StateOrNull(named); }

// Returns exactly 0 for no input, unlike a plain comparison, so a resting stick has no direction.
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

// --- life cycle ---------------------------------------------------------

void Pallbearer::Awake() {
    // The body is cached apart from the joint because ManholeRoutine destroys the joint while the
    // frame methods go on using the body.
    if (_groundJoint) _groundJointRigidbody = _groundJoint->GetComponent<Rigidbody>();
    _colliders.clear();
    // True includes inactive children, so colliders that are switched on later are in the list as
    // well.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) _colliders.emplace_back(c);
    _rigidbodies.clear();
    for (Rigidbody* r : gameObject()->GetComponentsInChildren<Rigidbody>(true)) _rigidbodies.emplace_back(r);
    _animator = gameObject()->GetComponentInChildren<Animator>(true);
    if (_groundJoint) {
        _groundJointModifier = _groundJoint->GetComponent<JointModifier>();
        if (!_groundJointModifier) _groundJointModifier = _groundJoint->gameObject()->AddComponent<JointModifier>();
        // Captures the ground joint's authored drives, which TripRoutine needs in order to restore
        // them after setting them to zero.
        _groundJointModifier->SetJoint(_groundJoint.Get());
    }
    _handJoints.clear();
    _waterVolumes.clear();
    // Serves as the starting target height and sets the length of the ground ray in Update.
    if (_hips) _defaultHipsHeight = _hips->transform()->localPosition().y;
    if (_faceSpriteRenderer) _faceSpriteDefaultLocalPosition = _faceSpriteRenderer->transform()->localPosition();
}

void Pallbearer::Start() {
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->RegisterPallbearer(this);
        // Remembers that registration took place, so OnDestroy does not deregister a pallbearer
        // that never reached the manager.
        _registered = true;
    }
    _targetHeight = _defaultHipsHeight;
    // The first physics step moves its height from here, so the joint begins at its placed
    // position instead of at the origin.
    if (_groundJointRigidbody) _groundJointTargetPosition = _groundJointRigidbody->position();
    // The legs work as a linked pair, with the first as the front leg. Fewer than two legs leaves
    // them unpaired.
    if (_legs.size() >= 2 && _legs[0] && _legs[1]) {
        _legs[0]->SetIsFrontLeg(true);
        _legs[1]->SetIsFrontLeg(false);
        _legs[0]->SetOtherLeg(_legs[1].Get());
        _legs[1]->SetOtherLeg(_legs[0].Get());
    }
    // Enabled just for the time spent lying down after a trip.
    if (_tripChestFlattenCollider) _tripChestFlattenCollider->SetEnabled(false);
    SetCurrentMovementState(StateOrNull(&MovementState::Idle));
}

void Pallbearer::OnDestroy() {
    if (!_registered) return;
    if (PlayerManager* players = PlayerManager::Instance()) players->DeregisterPallbearer(this);
}

// The gate for Update, FixedUpdate and LateUpdate. With no level manager the answer is false and
// the pallbearer stands still.
bool Pallbearer::GameHasStarted() const {
    LevelManager* level = LevelManager::Instance();
    return level && level->HasGameStarted();
}

// --- set-up -------------------------------------------------------------

void Pallbearer::Setup(int playerIndex, Team* team, int faceOverrideIndex) {
    _playerIndex = playerIndex;
    _team = team;
    int face = faceOverrideIndex;
    if (face < 0) {
        // Two slots per team: player 1 on team 1 reads slot 1 + 2 * 1 = 3. A negative player index
        // counts as 0, and a slot past the end of the list falls back to face 0.
        const size_t at = static_cast<size_t>(std::max(0, playerIndex) + 2 * (team ? team->TeamIndex() : 0));
        const std::vector<int>& assignments = PlayerManager::PallbearerFaceAssignments;
        face = at < assignments.size() ? assignments[at] : 0;
    }
    if (!_faceDatas.empty()) {
        // The clamp also covers an override that is too large: face 5 with four entries uses entry
        // 3.
        _faceData = _faceDatas[static_cast<size_t>(std::clamp(face, 0, static_cast<int>(_faceDatas.size()) - 1))];
        ShowFace(_faceData.NormalFace.Get());
    }
    Coffin* coffin = TeamCoffin();
    _spawnPoint = coffin ? coffin->PallbearerSpawnPoint(playerIndex) : nullptr;
    // Signed, so it records the side as well as the distance. GetSpawnPosition uses it later to
    // find this bearer's place beside a coffin that has moved.
    if (coffin) _defaultDistanceFromCoffinCenter = transform()->position().x - coffin->transform()->position().x;
    if (playerIndex >= 0 && static_cast<size_t>(playerIndex) < _skiLoopSounds.size() && _skiLoopSounds[static_cast<size_t>(playerIndex)]) {
        _skiLoopInstance = EffectSoundBankExtenstions::Play(_skiLoopSounds[static_cast<size_t>(playerIndex)].Get(), transform());
        if (_skiLoopInstance) {
            _skiLoopInstance->SetLooping(true);
            // The loop plays from set-up on but muted; SetCurrentMovementState raises its volume
            // on entering the skiing state.
            _skiLoopInstance->SetVolumeMultiplier(0.0f);
        }
    }
    const int platform = team && team->TeamIndex() != 0 ? MovingPlatformTeam2Layer : MovingPlatformLayer;
    // Ground plus this team's own platform layer. The ground rays then pass through platforms on
    // the other team's layer.
    _groundLayerMask = LayerMaskExtensions::With(LayerMaskExtensions::With(0, GroundLayer), platform);
}

void Pallbearer::OnGameStarted() {
    SetIsControllable(true);
    // A null anchor makes the joint take the hand's present place on the coffin, so the hand must
    // already be in position.
    if (Coffin* coffin = TeamCoffin(); coffin && _hand) ConnectHandToCoffin(_hand->transform(), nullptr, false);
    ResetFootPositions();
    // A state that was chosen before the start, such as skiing, is kept; only idle turns into
    // walking.
    if (Is(_currentMovementState.Get(), &MovementState::Idle)) SetCurrentMovementState(StateOrNull(&MovementState::Walking));
}

Coffin* Pallbearer::TeamCoffin() const { return _team ? _team->GetCoffin() : nullptr; }

void Pallbearer::SetIsControllable(bool value) {
    _isControllable = value;
    if (!value) return;
    // Holds off jumping for a quarter second, so a button still held when control returns does not
    // cause an immediate jump.
    _jumpCooldown = 0.25f;
    for (const Ref<PallbearerLeg>& leg : _legs) {
        if (!leg) continue;
        if (leg->TakeFirstStep()) leg->FindNextFootPosition(true, true);
        leg->CopyTargetToLastTarget();
    }
}

// --- movement state -----------------------------------------------------

void Pallbearer::SetCurrentMovementState(MovementState* state) {
    // Setting the same state again has no effect, so it keeps the speed boost and does not disturb
    // the feet.
    if (state == _currentMovementState.Get()) return;
    Debug::Log("Setting current movement state: " + (state ? state->name() : std::string("none")), this);
    _currentMovementState = state;
    // Boosts are limited per state, so speed gained under the old limits is not carried over.
    _speedBoost = 0.0f;
    // With no state set, Update and FixedUpdate both return early, and the settings below would
    // have nothing to read from.
    if (!state) return;
    if (CameraController* camera = _team ? _team->GetCameraController() : nullptr) {
        camera->SetFollowTargetOffset(state->CameraFollowTargetOffset);
        camera->SetTargetOrthographicSize(state->CameraOrthograpicSize);
    }
    // Sliding is cleared first and then set for skiing, so leaving the skiing state needs no code
    // of its own.
    SetLegsSliding(false);
    const bool skiing = Is(state, &MovementState::Skiing);
    if (skiing) SetLegsSliding(true);
    if (_skiLoopInstance) _skiLoopInstance->SetVolumeMultiplier(skiing ? 1.0f : 0.0f);
    if (Is(state, &MovementState::SkiingClimbing) && _team) _team->ShowTutorialPrompt(TutorialPromptType::MashingButtons);
    ResetFootPositions();
}

void Pallbearer::SetMovementStateToChangeToAfterStop(MovementState* state) { _movementStateToChangeToAfterStop = state; }

// Starts or ends a stop; Update does the slowing by moving the speed multiplier at this rate per
// second. A rate of 2 takes half a second from full speed, and 10000 stops within a single
// ordinary frame.
void Pallbearer::SetIsStopped(bool isStopped, float stoppingSpeed) {
    _isStopping = isStopped;
    _stoppingSpeed = stoppingSpeed;
    _forcedMovementOffset = 0.0f;
    if (!isStopped) ResetFootPositions();
}

void Pallbearer::SetTargetHeightOverride(float height) {
    _overrideTargetHeight = true;
    // Clamped here because Update clamps the height as well. A target outside the range would
    // never be reached, and the override would never end.
    _targetHeightOverride = _currentMovementState ? _currentMovementState->HeightRange.Clamp(height) : height;
}

void Pallbearer::StartFalling() {
    _isFalling = true;
    // Half a second in which landing is not tested. The pallbearer starts at ground height, so
    // without it a launch would end on its first step.
    _fallingLandCooldownTimer = 0.5f;
    _fallVelocity = 0.0f;
}

void Pallbearer::StopFalling() {
    _isFalling = false;
    _fallVelocity = 0.0f;
    _jumpTimer = 0.0f;
    _jumpHeight = 0.0f;
    const float floor = _currentMovementState ? _currentMovementState->HeightRange.Min() : 0.0f;
    // The landing squashes the stance by 0.25 but not below the range: a height of 1.0 becomes
    // 0.75, or 0.8 if the range starts at 0.8.
    _targetHeight = std::max(_targetHeight - 0.25f, floor);
    ResetFootPositions();
}

void Pallbearer::SetVelocityBoost(const VelocityBoostData& data) {
    SetVelocityBoost(data.Duration, data.BoostAmount, data.Accelerate);
}
// Acts during a fall, where FixedUpdate uses it in place of gravity until the time is up. An
// amount of 5 either adds 0.1 to the velocity per 0.02 second step, when accelerating, or holds
// the velocity at 5.
void Pallbearer::SetVelocityBoost(float duration, float amount, bool accelerate) {
    _velocityBoostTimer = duration;
    _velocityBoostAmount = amount;
    _accelerateVelocityBoost = accelerate;
}

void Pallbearer::SetMovingPlatform(Transform* platform) {
    _movingPlatform = platform;
    // Recording the position now makes the first step's platform movement zero, instead of a jump
    // by the platform's whole position.
    if (platform) _movingPlatformLastPosition = platform->position();
}

void Pallbearer::SetGroundJointFollowTransform(Transform* follow, const Vector3& offset) {
    _groundJointFollowTransform = follow;
    _groundJointFollowTransformOffset = offset;
    if (follow && _groundJointRigidbody) {
        _groundJointTargetPosition = follow->TransformPoint(offset);
        // Body and transform are both set, so the pallbearer is at the new place at once and does
        // not sweep through what lies between.
        _groundJointRigidbody->SetPosition(_groundJointTargetPosition);
        _groundJointRigidbody->transform()->SetPosition(_groundJointTargetPosition);
    }
}

// Completes the detour that Update begins when the corpse drops during skiing: the remembered
// state comes back and the memory is cleared. A corpse picked up at other times changes nothing.
void Pallbearer::OnCorpseReturnedToCoffin() {
    if (!_movementStateToChangeToAfterCorpsePickup) return;
    SetCurrentMovementState(_movementStateToChangeToAfterCorpsePickup.Get());
    _movementStateToChangeToAfterCorpsePickup = nullptr;
    ResetFootPositions();
}

bool Pallbearer::HasHat() const { return static_cast<bool>(_hatJoint); }

// --- input --------------------------------------------------------------

void Pallbearer::ClearInputActions() {
    _moveAction = nullptr;
    _jumpAction = nullptr;
}

void Pallbearer::AssignCustomInput(const CustomInputMappingData& mapping) {
    _customInput = mapping;
    _isUsingCustomInput = true;
}

void Pallbearer::AssignInputActions(SharedPlayerDevice* seat, const InputDevice* device,
                                    const InputActionAsset* actionAsset, int actionMapSide) {
    _sharedPlayerDevice = seat;
    _deviceIsGamepad = device && dynamic_cast<const Gamepad*>(device) != nullptr;
    // The seat and the gamepad flag are already updated at this point, while the actions from an
    // earlier assignment stay as they were.
    if (!actionAsset) return;
    // Each pallbearer works on its own copy, so two sharing a device can enable different maps of
    // the same asset.
    _actionAssetCopy = device ? actionAsset->CloneForDevice(device) : actionAsset->CloneForDevice(nullptr);
    // The side values match the constants in SharedPlayerDevice: 0 is the whole map, -1 the left
    // half and 1 the right half.
    const char* mapName = actionMapSide == 1 ? "Player Right" : (actionMapSide == -1 ? "Player Left" : "Player");
    InputActionMap* map = _actionAssetCopy ? _actionAssetCopy->FindActionMap(mapName) : nullptr;
    _moveAction = map ? map->FindAction("Move") : nullptr;
    _jumpAction = map ? map->FindAction("Jump") : nullptr;
    if (_moveAction) _moveAction->Enable();
    if (_jumpAction) _jumpAction->Enable();
}

// Touch input comes first, then custom keys, then the assigned action. With neither custom keys
// nor an action, the override value is used.
Vector2 Pallbearer::GetMoveInput() const {
    if (MobileInput::Enabled) return MobileInput::ReadMove(_playerIndex);
    if (!_moveAction && !_isUsingCustomInput) return _moveInputOverride;
    if (_isUsingCustomInput) {
        const Keyboard& k = InputSystem::keyboard();
        Vector2 v;
        // Opposite keys held together do not cancel: right beats left here, and down beats up on
        // the next line.
        v.x = k.GetKey(_customInput.RightKey) ? 1.0f : (k.GetKey(_customInput.LeftKey) ? -1.0f : 0.0f);
        v.y = k.GetKey(_customInput.DownKey) ? -1.0f : (k.GetKey(_customInput.UpKey) ? 1.0f : 0.0f);
        return v;
    }
    return _moveAction->ReadValue<Vector2>();
}

bool Pallbearer::IsJumpInputPressed() const {
    if (!_hasAssignedPlayer) return false;
    if (MobileInput::Enabled) return MobileInput::JumpHeld(_playerIndex);
    if (_isUsingCustomInput) return InputSystem::keyboard().GetKey(_customInput.JumpKey);
    return _jumpAction && _jumpAction->IsPressed();
}

float Pallbearer::MashHoldTime() const {
    if (MobileInput::Enabled) return 0.15f;
    if (!_sharedPlayerDevice) return 0.05f;
    static constexpr float byNotGamepad[2] = {0.15f, 0.05f};
    return byNotGamepad[_deviceIsGamepad ? 0 : 1];
}

// --- speed --------------------------------------------------------------

float Pallbearer::GetCurrentSpeedBoost() const {
    if (IsCarryingCoffin() && _team) return PlayerManager::GetAveragedPallbearerSpeedBoost(_team.Get());
    return _speedBoost;
}

float Pallbearer::GetNormalizedSpeedIncludingBoost() const {
    const MovementState* s = _currentMovementState.Get();
    if (!s || s->MovementSpeed <= 0.0f) return 0.0f;
    const float top = s->MovementSpeed + s->MaxSpeedBoost;
    if (top <= 0.0f) return 0.0f;
    // A movement speed of 2, a maximum boost of 2 and a boost of 1 give 3 / 4 = 0.75 at full
    // multiplier. The absolute value makes walking backwards count as effort too.
    return Mathf::Clamp01((s->MovementSpeed + std::fabs(GetCurrentSpeedBoost())) * _moveSpeedMultiplier / top);
}

bool Pallbearer::CorpseIsOnGround() const {
    Corpse* corpse = _team ? _team->GetCorpse() : nullptr;
    return corpse && corpse->IsOnGround();
}

// Decides whether Update lets the boost go below zero. It is allowed for a bearer without the
// coffin, a swolebearer, one whose partner has let go, or a team whose corpse lies on the ground,
// since each may have to go back for something.
bool Pallbearer::AllowsBackwardsMovement() const {
    if (_forceAllowBackwardsMovement || _isSwolebearer || !IsCarryingCoffin()) return true;
    if (_otherPallbearer && !_otherPallbearer->IsCarryingCoffin()) return true;
    return CorpseIsOnGround();
}

float Pallbearer::NormalizedHeight() const {
    return _currentMovementState ? _currentMovementState->HeightRange.GetProportion(_targetHeight) : 0.0f;
}

float Pallbearer::NormalizedJumpProgress() const {
    const float d = _currentMovementState ? _currentMovementState->JumpDuration : 0.0f;
    // The timer counts down, so progress is its complement: 0.6 seconds left of 0.8 gives 0.25. A
    // state without a jump duration reports 1, which also avoids dividing by zero.
    return d > 0.0f ? 1.0f - _jumpTimer / d : 1.0f;
}

Vector3 Pallbearer::GroundJointRigidbodyPosition() const {
    return _groundJointRigidbody ? _groundJointRigidbody->position() : Vector3::zero;
}

float Pallbearer::GroundJointConnectedAnchorY() const { return _groundJoint ? _groundJoint->connectedAnchor().y : 0.0f; }

// --- per frame ----------------------------------------------------------

void Pallbearer::Update() {
    if (!GameHasStarted()) return;
    const float dt = Time::deltaTime();
    // A forced change takes up the whole frame, so the rest of the update never mixes values from
    // two states.
    if (_forcedMovementState) {
        SetCurrentMovementState(_forcedMovementState.Get());
        _forcedMovementState = nullptr;
        return;
    }
    MovementState* state = _currentMovementState.Get();
    if (!state) return;
    PlayerManager* players = PlayerManager::Instance();

    // Fades movement out while stopping and back in afterwards, rather than switching it.
    _moveSpeedMultiplier = Mathf::MoveTowards(_moveSpeedMultiplier, _isStopping ? 0.0f : 1.0f, _stoppingSpeed * dt);
    if (_isStopping && _moveSpeedMultiplier <= 0.0f) {
        for (const Ref<PallbearerLeg>& leg : _legs)
            if (leg) leg->FindNextFootPosition(true, false);
        // The queued state waits for a full stop. Clearing the stop here lets the multiplier climb
        // again, and the high rate makes that take effect at once.
        if (_movementStateToChangeToAfterStop) {
            SetCurrentMovementState(_movementStateToChangeToAfterStop.Get());
            _isStopping = false;
            _forcedMovementOffset = 0.0f;
            _stoppingSpeed = 10000.0f;
            ResetFootPositions();
            _movementStateToChangeToAfterStop = nullptr;
        }
        _speedBoost = 0.0f;
        // The state may just have changed, and the code below must not go on reading the old one.
        state = _currentMovementState.Get();
    }

    // Raises or lowers the hips by moving the joint's anchor, and writes to the joint only when
    // the height differs. During a fall the anchor is left alone, so a height change shows after
    // landing.
    if (!_isFalling && _groundJoint) {
        Vector3 anchor = _groundJoint->connectedAnchor();
        if (anchor.y != -_targetHeight) {
            anchor.y = -_targetHeight;
            _groundJoint->SetConnectedAnchor(anchor);
        }
    }

    Vector2 stick;
    bool mash = false;
    if (_isControllable) {
        stick = GetMoveInput();
        if (stick.magnitude() > 0.5f && players) players->ResetIdleTimer();
        // Counts when the direction is opposite to the last one pressed. Right, release, right is
        // not a mash; right then left is, whether or not the stick rested in between. Holding a
        // side counts once, because the last direction is updated at the end of the frame.
        mash = stick.x != 0.0f && static_cast<int>(Sign(stick.x)) == -_lastMashedXMoveInput;
    }

    if (_overrideTargetHeight) {
        _targetHeight = Mathf::MoveTowards(_targetHeight, _targetHeightOverride, state->HeightAdjustmentSpeed * dt);
        if (Mathf::Approximately(_targetHeight, _targetHeightOverride)) _overrideTargetHeight = false;
    }
    _targetHeight = state->HeightRange.Clamp(_targetHeight + stick.y * state->HeightAdjustmentSpeed * dt);

    Corpse* corpse = _team ? _team->GetCorpse() : nullptr;
    if (Is(state, &MovementState::Skiing)) {
        // On skis a dropped corpse brings the team to a halt, provided it has falls remaining.
        // Once neither bearer has forward boost left, the state becomes walking, and skiing is
        // noted for OnCorpseReturnedToCoffin to restore.
        if (corpse && corpse->IsOnGround() && corpse->NumFallsRemaining() > 0) {
            _speedBoost = Mathf::MoveTowards(_speedBoost, 0.0f, 1.5f * dt);
            const bool otherStill = !_otherPallbearer || _otherPallbearer->SpeedBoost() <= 0.0f;
            if (_speedBoost <= 0.0f && otherStill) {
                SetCurrentMovementState(StateOrNull(&MovementState::Walking));
                _movementStateToChangeToAfterCorpsePickup = StateOrNull(&MovementState::Skiing);
                state = _currentMovementState.Get();
                if (!state) return;
            }
        } else {
            // Skiing speed comes from the slope and not from the stick. A slope of 20 degrees
            // going down to the right adds 2 per second, and the same slope upwards takes 2 away.
            _speedBoost += _groundAngle * 0.1f * dt;
        }
    } else if (state->MashButtonsToMove) {
        _mashDecayCooldown -= dt;
        if (mash) {
            _mashDecayCooldown = MashHoldTime();
            // Added per press, so it is not multiplied by the frame time; the stick branch below
            // is, because it runs for as long as the stick is held.
            _speedBoost += state->SpeedBoostChangeRate;
            if (_speedBoost >= state->MaxSpeedBoost && _team) _team->HideTutorialPrompt(TutorialPromptType::MashingButtons);
        }
    } else if (state->CanControlSpeed || CorpseIsOnGround()) {
        _speedBoost += stick.x * state->SpeedBoostChangeRate * dt;
    }

    if (MobileInput::Enabled && state->CanControlSpeed && !state->MashButtonsToMove && state->MovementSpeed > 0.0f &&
        std::fabs(stick.x) < 0.0001f)
        _speedBoost = MobileInput::ReturnToCruise(_speedBoost, state->SpeedBoostChangeRate, dt);

    // A recent mash press holds the decay back. Without that pause the boost would shrink between
    // presses, even during steady mashing.
    if (_mashDecayCooldown <= 0.0f) _speedBoost = Mathf::MoveTowards(_speedBoost, 0.0f, state->SpeedBoostDecayRate * dt);

    const float maxBoost = state->MaxSpeedBoost;
    // A lower limit of 0 means the boost cannot push the bearer backwards. The absolute values
    // keep the lower bound from passing the upper one, which std::clamp requires.
    _speedBoost = AllowsBackwardsMovement() ? std::clamp(_speedBoost, -std::fabs(maxBoost), std::fabs(maxBoost))
                                            : std::clamp(_speedBoost, 0.0f, std::fabs(maxBoost));

    // Watches for a bearer without the coffin coming back to it. The reconnection starts by
    // itself, with no button, once the hips are within 0.5 of the grab point and both bearers
    // stand on flat ground.
    if (!IsCarryingCoffin() && !_isReconnectingToCoffin && _isControllable && !_isTripping && _hips && TeamCoffin()) {
        auto flat = [](const Pallbearer* p) {
            const float a = LevelManager::GetGroundAngle(p->GroundJointRigidbodyPosition(), 1.0f);
            // Flat pieces of the level give exact normals or float noise; never compare with 0 exactly.
            return std::fabs(a) < 0.5f;
        };
        // Both are checked because the reconnection lines up both bearers beside the coffin. A
        // missing partner counts as flat.
        const bool bothFlat = flat(this) && (!_otherPallbearer || flat(_otherPallbearer.Get()));
        if (bothFlat && std::fabs(_hips->position().x - GetCoffinGrabPointInWorldSpace().x) <= 0.5f)
            StartReconnectingHandToCoffin();
    }

    _jumpCooldown -= dt;
    // Reads whether the button is held, so holding it jumps again as soon as the cooldown runs
    // out.
    if (IsJumpInputPressed() && _isControllable && _jumpCooldown <= 0.0f) {
        TryJump();
        if (players) players->ResetIdleTimer();
    }

    if (_jumpTimer > 0.0f) {
        // The state can change during a jump to one without a duration; 1 then stands in to avoid
        // dividing by zero.
        const float duration = state->JumpDuration > 0.0f ? state->JumpDuration : 1.0f;
        // Sampled before the timer is lowered, so the first frame reads the curve at 0. With 0.2
        // seconds left of 0.5 it reads the curve at 0.6.
        _jumpHeight = state->JumpCurve.Evaluate(1.0f - _jumpTimer / duration) * state->JumpHeight;
        _jumpTimer -= dt;
        if (_jumpTimer <= 0.0f) {
            _jumpHeight = 0.0f;
            const bool ski = Is(state, &MovementState::Skiing) || Is(state, &MovementState::SkiingClimbing);
            if (EffectSoundBank* land = (ski ? _skiLandSound : _landSound).Get()) EffectSoundBankExtenstions::Play(land, transform());
        }
    } else {
        _jumpHeight = 0.0f;
    }

    if (_hips) {
        RaycastHit hit;
        // Starts at the hips and reaches 0.1 beyond their default height, which tolerates small
        // bumps but fails when the pallbearer is clearly off the ground.
        _isGrounded = Physics::Raycast(_hips->position(), Vector3::down, hit, _defaultHipsHeight + 0.1f, _groundLayerMask,
                                       QueryTriggerInteraction::Ignore);
    }

    if (_fartReleaseTimer > 0.0f) {
        _fartReleaseTimer -= dt;
        // Running out of time releases it without a press; TryJump can release it earlier.
        if (_fartReleaseTimer <= 0.0f) Fart();
    }
    if (_isSwolebearer) UpdateSwolebearer(dt);

    // Has to come after the mash test, which compares this frame's stick with the previous
    // direction. A centred stick leaves the old direction in place.
    if (stick.x != 0.0f) _lastMashedXMoveInput = static_cast<int>(Sign(stick.x));

    if (_animator) {
        // Only walking without the coffin ties animation speed to movement speed; other cases play
        // at the normal rate.
        const bool fullSpeed = _isTripping || IsCarryingCoffin() || !Is(state, &MovementState::Walking);
        _animator->SetSpeed(fullSpeed ? 1.0f : Mathf::Clamp01(GetNormalizedSpeedIncludingBoost()));
    }
    UpdateWaterBubbles();
}

// Starts a jump by setting the timer, and Update then follows the curve. While a hotdog's effect
// is pending, the press releases that instead of jumping.
void Pallbearer::TryJump() {
    MovementState* state = _currentMovementState.Get();
    // A launched or falling pallbearer is off the ground, whatever the ray under its hips finds.
    if (!state || IsJumping() || !_isGrounded || _isFalling || _jumpCooldown > 0.0f) return;
    if (_fartReleaseTimer > 0.0f) {
        Fart();
        return;
    }
    _jumpTimer = state->JumpDuration;
    // The arc is measured from this height, so ground that drops or rises under the jump does not
    // bend it.
    _groundHeightAtJump = _groundHeight;
    // Covers the whole jump plus 0.2 seconds on the ground before the next one.
    _jumpCooldown = state->JumpDuration + 0.2f;
    const bool ski = Is(state, &MovementState::Skiing) || Is(state, &MovementState::SkiingClimbing);
    if (EffectSoundBank* jump = (ski ? _skiJumpSound : _jumpSound).Get()) EffectSoundBankExtenstions::Play(jump, transform());
}

// --- physics step -------------------------------------------------------

void Pallbearer::FixedUpdate() {
    if (!GameHasStarted()) return;
    MovementState* state = _currentMovementState.Get();
    if (!state || !_groundJointRigidbody || !_hips) return;
    const float dt = Time::fixedDeltaTime();
    const float lastDirection = _actualMovementDirection;
    // Runs before the movement is worked out, so the offset it sets is used in this same step.
    if (_isReconnectingToCoffin) UpdateCoffinHandReconnection();

    Vector3 m = Vector3::zero;
    if (_isControllable && !_isTripping) {
        const float b = GetCurrentSpeedBoost();
        m = Vector3::right * ((state->MovementSpeed + b) * _moveSpeedMultiplier * dt);
        // Extra reach while a gap is being bridged, pointing the same way as the boost. It is zero
        // on solid ground.
        m.x += b < 0.0f ? -_bridgeGapDistance : _bridgeGapDistance;
    }
    // A forced offset is a speed and replaces the player's movement instead of adding to it. The
    // platform's own movement is added afterwards, so it carries forced and free bearers alike.
    if (_forcedMovementOffset != 0.0f) m.x = _forcedMovementOffset * dt;
    if (_movingPlatform) m.x += _movingPlatform->position().x - _movingPlatformLastPosition.x;

    _actualMovementDirection = m.x < 0.0f ? -1.0f : 1.0f;
    if (state->ResetFeetOnDirectionChange && _actualMovementDirection != lastDirection) ResetFootPositions();
    // A step longer than dt means a speed above 1 unit per second, so a slight drift backwards
    // does not dismiss the prompt.
    if (_actualMovementDirection < 0.0f && std::fabs(m.x) > dt && _team)
        _team->HideTutorialPrompt(TutorialPromptType::WalkingBackwards);

    RaycastHit hit;
    // The ray is cast from where the hips would be after this step, and the hit supplies the new x
    // as well as the height. Starting 2 above the hips lets it find ground that rises ahead.
    const Vector3 origin = _hips->position() + Vector3::up * 2.0f + m;
    if (!Physics::Raycast(origin, Vector3::down, hit, 100.0f, _groundLayerMask, QueryTriggerInteraction::Ignore)) {
        // With no ground ahead, the target stays put and the reach grows by 0.1 per step up to the
        // maximum, until the ray lands beyond the gap. The small margin prevents float rounding
        // from causing one more round at the limit.
        if (_bridgeGapDistance < MaxBridgeGapDistance - 1e-4f) {
            _bridgeGapDistance = std::min(MaxBridgeGapDistance, _bridgeGapDistance + 0.1f);
            Debug::LogWarning("We've encountered a small gap in the terrain. Trying to bridge it by adding extra movement distance",
                              this);
        }
        return;
    }
    _bridgeGapDistance = 0.0f;
    const Vector3 p = hit.point;
    const float y0 = _groundJointTargetPosition.y;
    float y;
    if (!_isFalling && !IsJumping() && !_hasFallenIntoManhole) {
        // Limits how quickly the target follows a step in the ground. At a rate of 5 it moves by
        // at most 0.1 per 0.02 second step.
        y = Mathf::MoveTowards(y0, p.y, state->GroundJointHeightChangeRate * dt);
    } else if (IsJumping()) {
        y = _groundHeightAtJump;
        // Ground that has risen above the arc carries the bearer. With a take-off height of 0, a
        // jump height of 0.5 and ground at 0.8, y becomes 0.3, and adding the jump height below
        // gives 0.8.
        if (_groundHeight > _groundHeightAtJump + _jumpHeight) y = _groundHeight - _jumpHeight;
    } else {
        y = p.y;
    }
    Vector3 target(p.x, y, p.z);

    if (_isFalling) {
        if (_velocityBoostTimer > 0.0f) {
            _velocityBoostTimer -= dt;
            _fallVelocity = _accelerateVelocityBoost ? _fallVelocity + _velocityBoostAmount * dt : _velocityBoostAmount;
        } else {
            // Gravity builds up the velocity over the steps: at -9.81 it changes by about -0.196
            // per 0.02 second step.
            _fallVelocity += Physics::gravity().y * dt;
        }
        // Continues from the last target instead of the ground, which lets the height drift freely
        // during a fall.
        target.y = y0 + _fallVelocity * dt;
        _fallingLandCooldownTimer -= dt;
        // Compares with the ground height stored by the previous step, as the new one is saved
        // further down.
        if (_fallingLandCooldownTimer <= 0.0f && target.y <= _groundHeight) {
            target.y = _groundHeight;
            StopFalling();
            target.y += _jumpHeight;
        }
    } else {
        target.y = y + _jumpHeight;
    }

    // Replaces the whole target, including x and any jump or fall height, so the pallbearer stays
    // fixed to what it follows.
    if (_groundJointFollowTransform) target = _groundJointFollowTransform->TransformPoint(_groundJointFollowTransformOffset);
    _groundJointTargetPosition = target;
    _groundJointRigidbody->MovePosition(target);

    // Saved after the target is set. Update reads the ground angle for skiing, and the next step
    // reads the height for landing and jumping.
    _groundHeight = p.y;
    _hipsTargetYPosition = p.y + _targetHeight;
    _groundAngle = Vector3::SignedAngle(Vector3::up, hit.normal, Vector3::back);
    // Updated last, so the next step sees just the platform's movement since this one.
    if (_movingPlatform) _movingPlatformLastPosition = _movingPlatform->position();
}

// --- late frame ---------------------------------------------------------

void Pallbearer::LateUpdate() {
    if (!GameHasStarted()) return;
    const float dt = Time::deltaTime();
    UpdateStress(dt);
    UpdateArmShake();
}

void Pallbearer::ShowFace(Sprite* sprite) {
    if (_faceSpriteRenderer && sprite) _faceSpriteRenderer->SetSprite(sprite);
}

// Shows strain when the coffin weighs on this bearer for long enough, with a straining face, a
// jittering head sprite and effort sounds. The timer falls as fast as it rises, so short relief
// does not clear the strain at once.
void Pallbearer::UpdateStress(float dt) {
    Coffin* coffin = TeamCoffin();
    if (!coffin || !_hips) return;
    const Vector3 right = coffin->transform()->right();
    // A level coffin gives 90 for both bearers. With its right end raised by 30 degrees the angle
    // is 120; the left bearer, at the low end, keeps 120, while the right one gets 180 - 120 = 60.
    // The larger angle therefore belongs to the lower bearer.
    float a = Vector3::SignedAngle(Vector3::down, right, Vector3::forward);
    if (coffin->transform()->position().x - _hips->position().x < 0.0f) a = 180.0f - a;
    const bool stressed = std::fabs(a) >= _coffinStressAngle || _isSwolebearer;
    Transform* face = _faceSpriteRenderer ? _faceSpriteRenderer->transform() : nullptr;
    if (stressed) {
        _stressTimer = std::min(_stressTriggerDuration, _stressTimer + dt);
        if (_stressTimer >= _stressTriggerDuration || _isSwolebearer) {
            // Swaps only from the normal face, so a chewing frame from ChewRoutine is not
            // overwritten. The way back below makes the matching test.
            if (_faceSpriteRenderer && _faceSpriteRenderer->sprite() == _faceData.NormalFace.Get())
                ShowFace(_faceData.StrainingFace.Get());
            if (face) {
                Vector3 jitter = Random::onUnitSphere();
                jitter.z = 0.0f;
                // Offset from the stored position rather than the current one, otherwise the
                // jitter would add up and the face would wander off.
                face->SetLocalPosition(_faceSpriteDefaultLocalPosition + jitter * 0.005f);
            }
            if (Time::time() >= _nextStressEffortSoundTime) {
                // The next time is drawn at random for each sound, so the two bearers do not groan
                // in a fixed rhythm.
                _nextStressEffortSoundTime = Time::time() + Random::Range(_stressEffortSoundIntervalRange.Min(),
                                                                          _stressEffortSoundIntervalRange.Max());
                LevelManager* level = LevelManager::Instance();
                if (_heavyEffortSound && !(level && level->HasGameEnded()))
                    EffectSoundBankExtenstions::Play(_heavyEffortSound.Get(), transform());
            }
        }
    } else {
        _stressTimer = std::max(0.0f, _stressTimer - dt);
        if (_faceSpriteRenderer && _faceData.StrainingFace && _faceSpriteRenderer->sprite() == _faceData.StrainingFace.Get())
            ShowFace(_faceData.NormalFace.Get());
        if (face) face->SetLocalPosition(_faceSpriteDefaultLocalPosition);
    }
}

// --- carrying -----------------------------------------------------------

void Pallbearer::ConnectHandToCoffin(Transform* hand, Transform* connectedAnchor, bool freeXMotion) {
    Coffin* coffin = TeamCoffin();
    Rigidbody* coffinBody = coffin ? coffin->GetRigidbody() : nullptr;
    if (!hand || !coffinBody) return;
    auto* joint = hand->gameObject()->AddComponent<ConfigurableJoint>();
    if (connectedAnchor) {
        // Turned off before the body is connected; otherwise the engine would work out its own
        // anchor in place of the one given below.
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedBody(coffinBody);
        // The joint expects the anchor in the coffin's local space, and the transform supplies a
        // world position.
        joint->SetConnectedAnchor(coffinBody->transform()->InverseTransformPoint(connectedAnchor->position()));
    } else {
        joint->SetConnectedBody(coffinBody);
    }
    _handJointDefaultConnectedAnchor = joint->connectedAnchor();
    joint->SetXMotion(freeXMotion ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked);
    // Free but held by the strong y drive, so the coffin hangs on a spring and can sag, and a
    // weaker drive lets it drop. Rotation about z stays free so the coffin can tilt between its
    // bearers.
    joint->SetYMotion(ConfigurableJointMotion::Free);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularXMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularYMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularZMotion(ConfigurableJointMotion::Free);
    joint->SetXDrive(JointDrive{HAND_X_SPRING, HAND_X_DAMPER, UnlimitedForce, false});
    joint->SetYDrive(JointDrive{HAND_Y_SPRING, HAND_Y_DAMPER, UnlimitedForce, false});
    // Measured from the normal hand, whichever hand is being connected. Update compares the hips
    // with this point to notice a returning bearer.
    if (_hand) _coffinGrabPointOffset = coffinBody->transform()->InverseTransformPoint(_hand->position());
    auto* modifier = hand->gameObject()->AddComponent<JointModifier>();
    // Comes after the drives are set, because it captures them as the defaults that
    // UpdateSwolebearer scales.
    modifier->SetJoint(joint);
    _handJoints.emplace_back(joint);
}

void Pallbearer::DestroyHandJoints() {
    for (const Ref<ConfigurableJoint>& joint : _handJoints) {
        if (!joint) continue;
        // The modifier is matched by its joint and removed first, so it never refers to a joint
        // that has gone. Immediate destruction matters because new joints may be added to the same
        // hand, and their modifier looked up, within the same call.
        for (JointModifier* m : joint->gameObject()->GetComponents<JointModifier>())
            if (m->Joint() == joint.Get()) Object::DestroyImmediate(m);
        Object::DestroyImmediate(joint.Get());
    }
    _handJoints.clear();
}

Vector3 Pallbearer::GetCoffinGrabPointInWorldSpace() const {
    Coffin* coffin = TeamCoffin();
    return coffin ? coffin->transform()->TransformPoint(_coffinGrabPointOffset) : _coffinGrabPointOffset;
}

Vector3 Pallbearer::GetSpawnPosition() const {
    Coffin* coffin = TeamCoffin();
    // Zero means the distance was never recorded; the spawn point, or failing that the present
    // position, is used instead.
    if (_defaultDistanceFromCoffinCenter == 0.0f || !coffin) {
        Vector3 p = _spawnPoint ? _spawnPoint->position() : transform()->position();
        p.y = LevelManager::GetGroundHeight(p, 1.0f);
        return p;
    }
    // With the coffin at x = 10 and a recorded distance of -1.2, the place is x = 8.8, and the
    // height then comes from the ground there.
    Vector3 p = coffin->transform()->position() + Vector3::right * _defaultDistanceFromCoffinCenter;
    p.y = LevelManager::GetGroundHeight(p, 1.0f);
    return p;
}

bool Pallbearer::ForceMovementTowardsCoffin() {
    const float speed = _currentMovementState ? std::fabs(_currentMovementState->MovementSpeed) : 0.0f;
    const float dx = GetSpawnPosition().x - GroundJointRigidbodyPosition().x;
    // The speed shrinks with the distance, so the bearer eases into place. At a speed limit of 2,
    // a distance of 1.5 gives 2 and a distance of 0.1 gives 0.2. FixedUpdate turns the value into
    // movement.
    _forcedMovementOffset = std::clamp(2.0f * dx, -speed, speed);
    return std::fabs(dx) <= 0.005f;
}

// Takes control from both bearers and brings the coffin to rest, so that nothing moves it while
// they line up. UpdateCoffinHandReconnection does the rest over the following physics steps and
// gives control back.
void Pallbearer::StartReconnectingHandToCoffin() {
    _isReconnectingToCoffin = true;
    if (_animator) _animator->SetBool("IsWalking", false);
    if (Corpse* corpse = _team ? _team->GetCorpse() : nullptr) corpse->AttachHipsToCoffin(1000.0f, 1000.0f, 2.0f);
    SetIsControllable(false);
    if (_otherPallbearer) _otherPallbearer->SetIsControllable(false);
    _speedBoost = 0.0f;
    if (Coffin* coffin = TeamCoffin()) {
        if (Rigidbody* body = coffin->GetRigidbody()) {
            body->SetVelocity(Vector3::zero);
            body->SetAngularVelocity(Vector3::zero);
        }
        coffin->SetIsResettingPosition(true);
    }
}

void Pallbearer::UpdateCoffinHandReconnection() {
    const float top = _currentMovementState ? _currentMovementState->HeightRange.Max() : _targetHeight;
    // Both bearers rise to the top of their range, which lifts the coffin clear and levels it
    // before the hand takes hold.
    _targetHeight = top;
    Pallbearer* other = _otherPallbearer.Get();
    if (other) other->_targetHeight = top;
    // Nothing is connected until both are within 0.01 of their places, because the joint fixes
    // whatever offset the hand has at that moment.
    auto away = [](const Pallbearer* p) { return std::fabs(p->GetSpawnPosition().x - p->GroundJointRigidbodyPosition().x) > 0.01f; };
    if (away(this) || (other && away(other))) {
        ForceMovementTowardsCoffin();
        // The partner has no reconnection of its own running, so this bearer drives it too.
        if (other) other->ForceMovementTowardsCoffin();
        return;
    }
    // The partner carried alone with two hands; it changes back to one before this hand takes its
    // share.
    if (other && other->IsSwolebearer()) other->BecomeNormal();
    if (Coffin* coffin = TeamCoffin()) coffin->SetIsResettingPosition(false);
    if (_hand) ConnectHandToCoffin(_hand->transform(), nullptr, false);
    _forcedMovementOffset = 0.0f;
    SetIsControllable(true);
    ResetFootPositions();
    if (other) {
        other->_forcedMovementOffset = 0.0f;
        other->SetIsControllable(true);
        other->ResetFootPositions();
    }
    _isReconnectingToCoffin = false;
}

// Lets one bearer hold the coffin alone. The normal grip is replaced by two hands at the coffin's
// own grab points, and UpdateSwolebearer begins to tire them after a delay.
void Pallbearer::BecomeSwoleBearer() {
    if (_isSwolebearer) return;
    _isSwolebearer = true;
    _swolebearerWeakenTimer = _swolebearerWeakenDelay;
    _swolebearerWeakeningStarted = false;
    if (_animator) _animator->SetBool("IsSwolebearer", true);
    DestroyHandJoints();
    Coffin* coffin = TeamCoffin();
    if (_leftSwoleHand && coffin) {
        ConnectHandToCoffin(_leftSwoleHand->transform(), coffin->SwolebearerLeftGrabPoint(), true);
        // ConnectHandToCoffin has just added this modifier, and the old ones were destroyed above,
        // so the lookup finds the new joint's.
        _leftSwoleHandJointModifier = _leftSwoleHand->GetComponent<JointModifier>();
    }
    if (_rightSwoleHand && coffin) {
        ConnectHandToCoffin(_rightSwoleHand->transform(), coffin->SwolebearerRightGrabPoint(), true);
        _rightSwoleHandJointModifier = _rightSwoleHand->GetComponent<JointModifier>();
    }
    if (!_leftSwoleHand && !_rightSwoleHand && _hand) ConnectHandToCoffin(_hand->transform(), nullptr, true);
    if (Corpse* corpse = _team ? _team->GetCorpse() : nullptr) corpse->AttachHipsToCoffin(1000.0f, 1000.0f, 2.0f);
}

void Pallbearer::BecomeNormal() {
    if (!_isSwolebearer) return;
    _isSwolebearer = false;
    if (_animator) _animator->SetBool("IsSwolebearer", false);
    // The arm positions are recorded when weakening begins. Before that, there is nothing to
    // restore and the stored values must not be used.
    if (_swolebearerWeakeningStarted) {
        if (_leftUpperArm) _leftUpperArm->SetLocalPosition(_leftUpperArmDefaultPosition);
        if (_rightUpperArm) _rightUpperArm->SetLocalPosition(_rightUpperArmDefaultPosition);
    }
    _swolebearerWeakeningStarted = false;
    DestroyHandJoints();
    _leftSwoleHandJointModifier = nullptr;
    _rightSwoleHandJointModifier = nullptr;
    if (_hand) ConnectHandToCoffin(_hand->transform(), nullptr, false);
}

void Pallbearer::UpdateSwolebearer(float dt) {
    // Full strength lasts until the delay runs out. At that moment the arms' resting positions are
    // recorded, before UpdateArmShake starts to move them.
    if (_swolebearerWeakenTimer > 0.0f) {
        _swolebearerWeakenTimer -= dt;
        if (_swolebearerWeakenTimer <= 0.0f) {
            if (_leftUpperArm) _leftUpperArmDefaultPosition = _leftUpperArm->localPosition();
            if (_rightUpperArm) _rightUpperArmDefaultPosition = _rightUpperArm->localPosition();
            _swolebearerWeakeningStarted = true;
        }
        return;
    }
    _swolebearerWeakenAngle += dt * _swolebearerWeakenSpeed;
    const float radians = _swolebearerWeakenAngle * Mathf::Deg2Rad;
    // The hands swing a quarter turn apart: at 0 degrees left is 0.5 and right is 1, and at 90
    // degrees they have changed places. The coffin therefore rocks from side to side, and the
    // minimum keeps a hand from letting go entirely.
    const float left = std::max((std::sin(radians) + 1.0f) / 2.0f, _minimumSwolebearerWeakenMultiplier);
    const float right = std::max((std::cos(radians) + 1.0f) / 2.0f, _minimumSwolebearerWeakenMultiplier);
    // Moving one way strengthens one hand for a while, which gives the player a means to counter
    // the tilt.
    if (_speedBoost >= 0.0f)
        _rightSwoleHandMovementStrength = Mathf::Clamp01(_rightSwoleHandMovementStrength + _speedBoost * dt);
    else
        _leftSwoleHandMovementStrength = Mathf::Clamp01(_leftSwoleHandMovementStrength - _speedBoost * dt);
    // Despite the name, this is the share of strength left: 1 is full and lower values sag more.
    _leftSwoleHandWeakness = Mathf::Clamp01(left + _leftSwoleHandMovementStrength);
    _rightSwoleHandWeakness = Mathf::Clamp01(right + _rightSwoleHandMovementStrength);
    // Full strength on both sides keeps the coffin steady while the partner takes hold.
    if (_otherPallbearer && _otherPallbearer->IsReconnectingToCoffin()) _leftSwoleHandWeakness = _rightSwoleHandWeakness = 1.0f;
    // Temporary on purpose, as it is applied every frame: 0.6 of a spring of 3000 gives 1800 each
    // time, where a permanent factor would compound towards zero.
    if (_leftSwoleHandJointModifier) _leftSwoleHandJointModifier->SetYDriveMultiplier(_leftSwoleHandWeakness, false);
    if (_rightSwoleHandJointModifier) _rightSwoleHandJointModifier->SetYDriveMultiplier(_rightSwoleHandWeakness, false);
    // The bonus fades at 0.5 per second, so a full one is gone two seconds after the movement
    // stops.
    _leftSwoleHandMovementStrength = Mathf::MoveTowards(_leftSwoleHandMovementStrength, 0.0f, 0.5f * dt);
    _rightSwoleHandMovementStrength = Mathf::MoveTowards(_rightSwoleHandMovementStrength, 0.0f, 0.5f * dt);
}

void Pallbearer::UpdateArmShake() {
    if (!_isSwolebearer || !_swolebearerWeakeningStarted) return;
    // A strong hand leaves the jitter at zero, which puts the arm back exactly at its resting
    // position.
    auto shake = [](Transform* arm, const Vector3& home, bool weak) {
        if (!arm) return;
        Vector3 jitter;
        if (weak) {
            jitter = Random::onUnitSphere();
            jitter.z = 0.0f;
        }
        arm->SetLocalPosition(home + jitter * 0.0075f);
    };
    shake(_leftUpperArm.Get(), _leftUpperArmDefaultPosition, _rightSwoleHandWeakness <= 0.6f);
    shake(_rightUpperArm.Get(), _rightUpperArmDefaultPosition, _leftSwoleHandWeakness <= 0.6f);
}

void Pallbearer::HandleCoffinBrokenOnGate() {
    _forcedMovementOffset = 0.0f;
    SetIsStopped(true, 10000.0f);
}

// Clearing the sounds is enough, since they are tested before playing. The light one is then also
// silent in TripRoutine and Fart.
void Pallbearer::DisableStrainSounds() {
    _lightEffortSound = nullptr;
    _heavyEffortSound = nullptr;
}

void Pallbearer::Trip() {
    Pallbearer* other = _otherPallbearer.Get();
    // Read before the routine starts changing grips. If the partner holds the coffin it can carry
    // on alone; otherwise nobody does, and the coffin breaks.
    const bool otherCarries = other && other->IsCarryingCoffin();
    StartCoroutine(TripRoutine());
    if (!otherCarries)
        if (Coffin* coffin = TeamCoffin()) coffin->BreakBottom();
}

// Runs in three stages: let go and fall, lie stunned, then be lifted back upright. The tripping
// flag stays set throughout, which stops player movement in FixedUpdate and reconnection in
// Update.
Routine Pallbearer::TripRoutine() {
    _isTripping = true;
    // Lets the falling body parts collide with the ground. The ground joint's body is left out,
    // because it is placed on the ground directly.
    for (const Ref<Rigidbody>& r : _rigidbodies)
        if (r && r.Get() != _groundJointRigidbody.Get()) r->SetIncludeLayers(_groundLayerMask);
    _isStopping = true;
    _stoppingSpeed = 10000.0f;
    _forcedMovementOffset = 0.0f;
    _moveSpeedMultiplier = 0.0f;
    _speedBoost = 0.0f;
    _isReconnectingToCoffin = false;
    if (_lightEffortSound) EffectSoundBankExtenstions::Play(_lightEffortSound.Get(), transform());
    BecomeNormal();
    // Needed even after BecomeNormal, which ties the normal hand to the coffin again when it ends
    // swolebearer mode.
    DestroyHandJoints();
    Pallbearer* other = _otherPallbearer.Get();
    if (other && other->IsCarryingCoffin()) other->BecomeSwoleBearer();

    if (_groundJointModifier) {
        // Free motions and zero drives turn the body limp. The zero is temporary, so the captured
        // drives survive for getting up.
        _groundJointModifier->SetJointMotions(ConfigurableJointMotion::Free);
        _groundJointModifier->SetJointAngularMotions(ConfigurableJointMotion::Free);
        _groundJointModifier->SetAllDrivesMultiplier(0.0f, false);
    }
    for (const Ref<PallbearerLeg>& leg : _legs)
        if (leg) leg->SetEnabled(false);
    // Leaves rotation about z free so the body can topple, while keeping it in the plane of play.
    if (_hips)
        _hips->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                              RigidbodyConstraints::FreezeRotationY);
    if (_hips) {
        _hips->AddForce(_tripHipsForce, ForceMode::Impulse);
        // Pushes the hips left below their centre, and the head is pushed right above it. The pair
        // tips the body over instead of just shoving it along.
        _hips->AddForceAtPosition(Vector3::left * _tripTwistForce, _hips->transform()->TransformPoint(Vector3(0, -0.5f, 0)),
                                  ForceMode::Impulse);
        if (_head)
            _head->AddForceAtPosition(Vector3::right * _tripTwistForce,
                                      _hips->transform()->TransformPoint(Vector3(0, 0.5f, 0)), ForceMode::Impulse);
    }
    if (_animator) {
        _animator->SetTrigger("Trip");
        _animator->SetBool("IsWalking", true);
    }
    if (_tripSound) EffectSoundBankExtenstions::Play(_tripSound.Get(), transform());
    if (_tripChestFlattenCollider) _tripChestFlattenCollider->SetEnabled(true);

    co_yield WaitForSeconds{_tripStunDuration};
    LevelManager* level = LevelManager::Instance();
    // After the game has ended the pallbearer stays on the ground, and nothing below is restored.
    if (level && level->HasGameEnded()) co_return;

    if (_hips) {
        // Kinematic during the lift, so gravity and contacts cannot disturb the path being
        // blended.
        _hips->SetIsKinematic(true);
        if (_tripChestFlattenCollider) _tripChestFlattenCollider->SetEnabled(false);
        for (const Ref<Rigidbody>& r : _rigidbodies)
            if (r && r.Get() != _groundJointRigidbody.Get()) r->SetIncludeLayers(0);
        const Vector3 from = _hips->position();
        const Quaternion fromRotation = _hips->rotation();
        const Vector3 raised = GroundJointRigidbodyPosition() + Vector3::up * _targetHeight;
        _hips->SetVelocity(Vector3::zero);
        _hips->SetAngularVelocity(Vector3::zero);
        // The minimum keeps the division below valid for a duration of zero; the first pass then
        // starts at 0 and the next one ends at 1.
        const float duration = std::max(_tripGetUpDuration, 1e-4f);
        for (float elapsed = 0.0f;;) {
            const float t = Mathf::Clamp01(elapsed / duration);
            _hips->MovePosition(Vector3::Lerp(from, raised, t));
            _hips->MoveRotation(Quaternion::Slerp(fromRotation, Quaternion::identity, t));
            if (t >= 1.0f) break;
            co_yield nullptr;
            elapsed += Time::deltaTime();
        }
        _hips->SetIsKinematic(false);
        // Unlike during the fall, all rotation is frozen now, which keeps the bearer upright from
        // here on.
        _hips->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        // One physics step passes with the body dynamic again, and then any speed or turn left
        // over from the lift is cleared.
        co_yield WaitForFixedUpdate{};
        _hips->SetRotation(Quaternion::identity);
        _hips->SetVelocity(Vector3::zero);
        _hips->SetAngularVelocity(Vector3::zero);
    }
    for (const Ref<PallbearerLeg>& leg : _legs)
        if (leg) leg->SetEnabled(true);
    if (_groundJointRigidbody) _groundJointRigidbody->SetVelocity(Vector3::zero);
    if (_groundJointModifier) {
        _groundJointModifier->SetJointMotions(ConfigurableJointMotion::Locked);
        _groundJointModifier->SetJointAngularMotions(ConfigurableJointMotion::Locked);
        // Must follow the locking above, which includes y. The y axis stays free because the hips'
        // height is held by the joint's drive.
        if (_groundJoint) _groundJoint->SetYMotion(ConfigurableJointMotion::Free);
        _groundJointModifier->SetAllDrivesMultiplier(1.0f, false);
    }
    _isStopping = false;
    _forcedMovementOffset = 0.0f;
    _stoppingSpeed = 10000.0f;
    ResetFootPositions();
    // Both feet have just been reset; sending one ahead starts the walk with the legs apart.
    if (!_legs.empty() && _legs[0]) _legs[0]->FindNextFootPosition(true, false);
    // Cleared last, so control returns only when the joint, legs and speed are restored.
    _isTripping = false;
}

// --- body ---------------------------------------------------------------

void Pallbearer::ResetFootPositions() {
    for (const Ref<PallbearerLeg>& leg : _legs)
        if (leg) leg->ResetFootPosition();
}

void Pallbearer::SetLegsSliding(bool sliding) {
    for (const Ref<PallbearerLeg>& leg : _legs)
        if (leg) leg->SetIsSliding(sliding);
}

void Pallbearer::EatHotdog(float fartReleaseTime, const VelocityBoostData& fartVelocityBoost) {
    Debug::Log(gameObject()->name() + " eats a hotdog", this);
    // Two routines run side by side, one for the delayed effect and one for the face, so neither
    // has to wait for the other.
    StartCoroutine(EatHotdogRoutine(fartReleaseTime, fartVelocityBoost));
    StartCoroutine(ChewRoutine());
}

// Takes the boost by value because the routine resumes a second later, when a caller's reference
// may no longer be valid.
Routine Pallbearer::EatHotdogRoutine(float fartReleaseTime, VelocityBoostData boost) {
    if (_animator) _animator->SetTrigger("EatHotdog");
    co_yield WaitForSeconds{1.0f};
    _fartReleaseTimer = fartReleaseTime;
    _fartVelocityBoost = boost;
}

Routine Pallbearer::ChewRoutine() {
    co_yield WaitForSeconds{0.25f};
    // Fifteen frames of 0.15 seconds after a 0.25 second start make 2.5 seconds. Frames alternate
    // between the first two chewing sprites, and the sound plays on the even ones, eight times in
    // all.
    for (int i = 0; i < 15; ++i) {
        co_yield WaitForSeconds{0.15f};
        const size_t frame = static_cast<size_t>(i % 2);
        if (frame < _faceData.ChewingFrames.size()) ShowFace(_faceData.ChewingFrames[frame].Get());
        if (frame == 0 && _eatHotdogSound) EffectSoundBankExtenstions::Play(_eatHotdogSound.Get(), transform());
    }
    ShowFace(_faceData.NormalFace.Get());
}

// Launches the pallbearer by treating the boost as the start of a fall: StartFalling takes the
// feet off the ground handling and the boost supplies the velocity. Clearing the timer first keeps
// Update from releasing it a second time.
void Pallbearer::Fart() {
    _fartReleaseTimer = 0.0f;
    if (_farticles) _farticles->Play();
    if (_fartSound) EffectSoundBankExtenstions::Play(_fartSound.Get(), transform());
    if (_lightEffortSound) EffectSoundBankExtenstions::Play(_lightEffortSound.Get(), transform());
    StartFalling();
    SetVelocityBoost(_fartVelocityBoost);
}

void Pallbearer::FallIntoManhole() {
    // Several contacts may report the same fall; only the first one counts, so the team is not
    // respawned twice.
    if (_hasFallenIntoManhole) return;
    Debug::Log("Falling into manhole!", this);
    _hasFallenIntoManhole = true;
    GameManager* game = GameManager::Instance();
    if (game && game->IsTeamMode())
        if (PlayerManager* players = PlayerManager::Instance()) players->DestroyAndRespawnTeamInTeamMode(_team.Get());
    StartCoroutine(ManholeRoutine());
    // Three seconds leave room for ManholeRoutine, whose timed parts add up to about 0.85 seconds
    // plus a few physics steps.
    Object::Destroy(gameObject(), 3.0f);
}

Routine Pallbearer::ManholeRoutine() {
    if (Coffin* coffin = TeamCoffin()) coffin->BreakBottom();
    SetIsControllable(false);
    DestroyHandJoints();
    if (_groundJoint) {
        // The joint is what holds the body up, so it goes at once and the reference is cleared,
        // which makes Update skip the anchor.
        Object::DestroyImmediate(_groundJoint.Get());
        _groundJoint = nullptr;
    }
    if (_hips) {
        // Centred at ground height under the hips, so the search finds the surface around the
        // hole. Those pairs stop colliding and the body can drop through, while other objects
        // still meet the ground.
        const Vector3 centre(_hips->position().x, _groundHeight, _hips->position().z);
        for (Collider* ground : Physics::OverlapSphere(centre, 5.0f, _groundLayerMask, QueryTriggerInteraction::Collide))
            for (const Ref<Collider>& own : _colliders)
                if (own) Physics::IgnoreCollision(own.Get(), ground, true);
    }
    co_yield WaitForFixedUpdate{};
    for (float t = 0.0f; t < 0.15f; t += Time::deltaTime()) {
        // Brakes by a share that depends on the frame time: at 60 frames per second it is 20 / 60,
        // so a speed of 9 falls to 6 in one frame. This holds the body back for a moment before it
        // drops.
        const float f = Mathf::Clamp01(20.0f * Time::deltaTime());
        for (const Ref<Rigidbody>& r : _rigidbodies)
            if (r && !r->isKinematic()) r->SetVelocity(Vector3::Lerp(r->velocity(), Vector3::zero, f));
        co_yield nullptr;
    }
    if (!_hatJoint) co_return;
    // Fetched before the joint is destroyed, since the joint is the way to reach the hat's body.
    Ref<Rigidbody> hat = _hatJoint->GetComponent<Rigidbody>();
    Object::DestroyImmediate(_hatJoint.Get());
    _hatJoint = nullptr;
    co_yield WaitForFixedUpdate{};
    // The hat may be destroyed during the wait, so it is tested again after resuming, as it is in
    // the loop below.
    if (!hat) co_return;
    hat->AddForce(Vector3::up, ForceMode::VelocityChange);
    co_yield WaitForSeconds{0.2f};
    for (float t = 0.0f; t < 0.5f && hat; t += Time::deltaTime()) {
        // Clearing the velocity each frame makes the hat hang in the air for half a second while
        // it spins, and then it falls normally.
        hat->SetVelocity(Vector3::zero);
        hat->SetAngularVelocity(Vector3(0, 0, -20.0f));
        co_yield nullptr;
    }
}

void Pallbearer::RegisterWaterVolume(WaterVolume* volume) {
    // A volume with several colliders may register more than once; a single entry means one
    // deregistration removes it fully.
    for (const Ref<WaterVolume>& v : _waterVolumes)
        if (v.Get() == volume) return;
    _waterVolumes.emplace_back(volume);
}

void Pallbearer::DeregisterWaterVolume(WaterVolume* volume) {
    // Drops entries whose volume has been destroyed along with the one named, so the list can
    // become empty even if a volume never reported leaving.
    std::erase_if(_waterVolumes, [&](const Ref<WaterVolume>& v) { return !v || v.Get() == volume; });
}

void Pallbearer::UpdateWaterBubbles() {
    // The water volume seam reports no water height yet; without one, bubbles stop.
    if (_waterVolumes.empty() && _bubblesParticles && _bubblesParticles->isPlaying())
        _bubblesParticles->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace qm
