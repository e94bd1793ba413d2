#pragma once
// Stand-ins for the rig, the coffin, the corpse and the camera, which later
// issues build: simple real bodies that do what the play state asks of them
// and record it, so the play state can be tested through the same calls.
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/rig/Pallbearer.h"
#include "engine/render/Renderer.h"
#include "game/play/rig/MovementState.h"
#include "game/play/session/GraveTrigger.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/teams/Team.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm::play_test {

// A stand-in pallbearer body: a kinematic box on the Pallbearer layer that,
// once the game started and it is controllable, walks along x at the stick's
// x (MobileInput while the phone controls are on, else its move override) and
// keeps to the ground under it. Registers with the players like the rig.
class StandInPallbearer final : public Pallbearer {
    QM_OBJECT(StandInPallbearer, Pallbearer)
public:
    void Setup(int playerIndex, Team* team, int faceOverrideIndex) override;
    void OnGameStarted() override;
    Team* GetTeam() const override { return _team.Get(); }
    int PlayerIndex() const override { return _playerIndex; }
    Pallbearer* OtherPallbearer() const override { return _other.Get(); }
    void SetOtherPallbearer(Pallbearer* other) override { _other = other; }
    bool HasAssignedPlayer() const override { return _hasAssignedPlayer; }
    void SetHasAssignedPlayer(bool value) override { _hasAssignedPlayer = value; }
    void ClearInputActions() override { ++clearedInputs; }
    MovementState* CurrentMovementState() const override { return _state.Get(); }
    void SetCurrentMovementState(MovementState* state) override;
    void SetMovementStateToChangeToAfterStop(MovementState* state) override { afterStop = state; }
    void SetIsStopped(bool isStopped, float stoppingSpeed) override;
    void SetTargetHeightOverride(float height) override { heightOverrides.push_back(height); }
    void StartFalling() override { ++falls; }
    void SetVelocityBoost(const VelocityBoostData& data) override { boosts.push_back(data); }
    void SetForceAllowBackwardsMovement(bool value) override { backwardsAllowed = value; }
    bool HasHat() const override { return hasHat; }
    float GroundHeight() const override { return _groundHeight; }
    float SpeedBoost() const override { return speedBoost; }
    bool IsCarryingCoffin() const override { return carrying; }
    Rigidbody* Hips() const override { return GetComponent<Rigidbody>(); }
    Animator* GetAnimator() const override { return nullptr; }

    static constexpr float CLIMB_SPEED = 3.0f;
    float walkSpeed = 3.0f;
    float moveInputOverride = 0.0f;
    bool hasHat = true;
    float speedBoost = 0.0f;
    bool carrying = true;
    bool controllable = false;
    bool isStopped = false;
    float stoppingSpeed = 0.0f;
    int gameStarts = 0;
    int clearedInputs = 0;
    int falls = 0;
    int stateChanges = 0;
    std::vector<float> heightOverrides;
    std::vector<VelocityBoostData> boosts;
    Ref<MovementState> afterStop;
    bool backwardsAllowed = false;
    int faceOverride = -2;

protected:
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    Ref<Team> _team;
    Ref<Pallbearer> _other;
    int _playerIndex = -1;
    bool _hasAssignedPlayer = false;
    Ref<MovementState> _state;
    float _groundHeight = 0.0f;
};

// A stand-in corpse: a box body on the Corpse layer that lies in its coffin
// (kinematic, carried along) until released; each first touch of the Ground
// or Grave layer after leaving them uses a fall, and every touch is reported
// to the level like the real corpse does.
class StandInCorpse final : public Corpse, public PhysicsMessages {
    QM_OBJECT(StandInCorpse, Corpse)
public:
    Team* GetTeam() const override;
    void SetCoffin(Coffin* coffin) override { _coffin = coffin; }
    int NumFallsRemaining() const override { return fallsRemaining; }
    GraveTrigger* GetGraveTrigger() const override { return _grave.Get(); }
    void SetGraveTrigger(GraveTrigger* grave) override { _grave = grave; }
    void SetIsImmuneToGroundDamage(bool value) override { immune = value; }
    void IgnoreCollisionsWithOtherCoffin(Coffin* other) override { ignoredCoffins.emplace_back(other); }
    Transform* ChestTransform() const override { return transform(); }
    Rigidbody* Hips() const override { return GetComponent<Rigidbody>(); }
    bool IsOnGround() const override { return onGround; }
    void AttachHipsToCoffin(float, float, float duration) override { hipPins.push_back(duration); }

    // Lets the body fall out of the coffin.
    void Release();
    Coffin* GetCoffin() const { return _coffin.Get(); }
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

    int fallsRemaining = 1;
    bool immune = false;
    bool onGround = false;
    int groundReports = 0;
    std::vector<float> hipPins;
    std::vector<Ref<Coffin>> ignoredCoffins;

private:
    Ref<Coffin> _coffin;
    Ref<GraveTrigger> _grave;
};

// A stand-in coffin: follows the middle of its team's pallbearers at its
// starting height, and holds its corpse until it is released.
class StandInCoffin final : public Coffin {
    QM_OBJECT(StandInCoffin, Coffin)
public:
    Team* GetTeam() const override { return _team.Get(); }
    void SetTeam(Team* team) override { _team = team; }
    Corpse* GetCorpse() const override { return _corpse.Get(); }
    Corpse* SpawnCorpse() override;
    // Gives the corpse the falls of the difficulty, like the coffin does.
    void OnGameStarted() override;
    void BreakBottom() override { ++bottomBreaks; }
    void UpdateTeamVisibility() override { ++visibilityUpdates; }
    float StartingHeightFromGround() const override { return startingHeight; }
    Vector3 StartingPosition() const override { return _startingPosition; }
    Transform* PallbearerSpawnPoint(int side) const override;
    Rigidbody* GetRigidbody() const override { return GetComponent<Rigidbody>(); }
    Transform* SwolebearerLeftGrabPoint() const override { return nullptr; }
    Transform* SwolebearerRightGrabPoint() const override { return nullptr; }
    // A carried coffin holds still while resetting, like the coffin does.
    void SetIsResettingPosition(bool value) override {
        resetting = value;
        if (Rigidbody* body = carried ? GetRigidbody() : nullptr) body->SetIsKinematic(value);
    }

    // Builds the two spawn points (1.2 to the left and right).
    void AddSpawnPoints();

    float startingHeight = 1.0f;
    // Held up by the rig's hands: the body is its own, only the corpse is carried along.
    bool carried = false;
    int corpseFalls = 1;  // the corpse template's, until the game starts
    int gameStarts = 0;
    int bottomBreaks = 0;
    int visibilityUpdates = 0;
    bool resetting = false;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Team> _team;
    Ref<StandInCorpse> _corpse;
    Vector3 _startingPosition;
};

class StandInCameraController final : public CameraController {
    QM_OBJECT(StandInCameraController, CameraController)
public:
    void SetTeam(Team* team, bool hasStartedAtCheckpoint) override {
        this->team = team;
        startedAtCheckpoint = hasStartedAtCheckpoint;
    }
    void SetFollowTarget(Transform* target) override { followTarget = target; }
    void SetFollowTarget(Transform* target, const Vector3& offset) override {
        followTarget = target;
        followOffset = offset;
    }
    void SetFollowTargetOffset(const Vector3& offset) override { followOffset = offset; }
    void SetTargetOrthographicSize(float size) override { targetSize = size; }
    void SetOverrideFollowHeight(float height) override { overrideHeight = height; }
    void ClearHiddenRenderers() override { hidden.clear(); }
    void HideRenderer(Renderer* renderer) override { hidden.emplace_back(renderer); }
    Camera* GetCamera() const override { return GetComponent<Camera>(); }

    Ref<Team> team;
    bool startedAtCheckpoint = false;
    Ref<Transform> followTarget;
    Vector3 followOffset{9, 9, 9};
    float targetSize = -1.0f;
    float overrideHeight = -100.0f;
    std::vector<Ref<Renderer>> hidden;
};

// Records what the play state asks of the menus, the fade and the music.
struct RecordingPresentation : IGameMenus, IScreenFade, IGameMusic {
    std::map<std::string, bool> visible;
    std::vector<std::string> calls;
    void Set(const std::string& what, bool v) {
        visible[what] = v;
        calls.push_back(what + (v ? " on" : " off"));
    }
    void SetMainMenuVisible(bool v) override { Set("main menu", v); }
    void SetLocalPlayMenuVisible(bool v) override { Set("local play", v); }
    void SetHowToPlayScreenVisible(bool v) override { Set("how to play", v); }
    void SetRemotePlayMenuVisible(bool v) override { Set("remote play", v); }
    void SetSettingsMenuVisible(bool v) override { Set("settings", v); }
    void SetPauseMenuVisible(bool v) override { Set("pause", v); }
    void PlayMenuOpenSound() override { calls.push_back("open sound"); }
    void PlayMenuCloseSound() override { calls.push_back("close sound"); }
    void ShowVictoryBanner() override { Set("victory banner", true); }
    void HideVictoryBanner() override { Set("victory banner", false); }
    void SetJoinPromptVisible(bool v) override { Set("join prompt", v); }
    void SetStartPromptVisible(bool v) override { Set("start prompt", v); }
    void SetRestartPromptVisible(bool v) override { Set("restart prompt", v); }
    void SetVersionTextVisible(bool v) override { Set("version", v); }
    void SetSplitScreenDividerVisible(bool v) override { Set("divider", v); }
    void ClearSelection() override { calls.push_back("clear selection"); }
    void CutToBlack() override { calls.push_back("cut to black"); }
    void OnGameStarted() override { calls.push_back("music started"); }
    void FadeMusicOut(float speed) override { calls.push_back("music fade " + std::to_string(static_cast<int>(speed * 10))); }
    bool Called(const std::string& what) const {
        for (const std::string& c : calls)
            if (c == what) return true;
        return false;
    }
    void Install() {
        PlayPresentation::Install(static_cast<IGameMenus*>(this));
        PlayPresentation::Install(static_cast<IScreenFade*>(this));
        PlayPresentation::Install(static_cast<IGameMusic*>(this));
    }
    ~RecordingPresentation() override {
        PlayPresentation::Uninstall(static_cast<IGameMenus*>(this));
        PlayPresentation::Uninstall(static_cast<IScreenFade*>(this));
        PlayPresentation::Uninstall(static_cast<IGameMusic*>(this));
    }
};

// A player trigger that counts its enter and exit actions.
class RecordingTrigger final : public PlayerTrigger {
    QM_OBJECT(RecordingTrigger, PlayerTrigger)
public:
    std::vector<Ref<Pallbearer>> entered, exited;

protected:
    void TriggerEnterAction(Pallbearer* p) override { entered.emplace_back(p); }
    void TriggerExitAction(Pallbearer* p) override { exited.emplace_back(p); }
};

// A pallbearer template with a stand-in body (kinematic box on the Pallbearer layer).
GameObject* MakePallbearerTemplate();

}  // namespace qm::play_test
