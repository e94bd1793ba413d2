/*
 * Runs one level from its start to a restart or the credits. StartGame sets the teams, cameras and
 * music going; from then on Update steers camera heights and counts down to a restart. Corpse
 * ground contacts decide the outcome: in a grave they start VictoryRoutine, otherwise they may
 * lead to FailLevel, which arms the countdown. _hasGameEnded closes the level to further outcomes.
 * A restart reloads the scene, so what must survive it lives in GameManager and in
 * PlayerManager::RestartCheckpointIndex.
 */
#include "game/play/session/LevelManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/hazards/Mourner.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/Checkpoint.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LayerMasks.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"
#include "game/play/triggers/PlayerTrigger.h"
#include "game/play/water/WaterVolume.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(LevelManager) {
    t.Name("LevelManager").Namespace("")
        .PrivateField<&LevelManager::_editorQuickStartMode>("_editorQuickStartMode", SerializeField{})
        .PrivateField<&LevelManager::_startingEditorCheckpointIndex>("_startingEditorCheckpointIndex", SerializeField{})
        .PrivateField<&LevelManager::_editorCheckPoints>("_editorCheckPoints", SerializeField{})
        .PrivateField<&LevelManager::_checkpoints>("_checkpoints", SerializeField{})
        .PrivateField<&LevelManager::_failSting>("_failSting", SerializeField{})
        .PrivateField<&LevelManager::_crowdGaspSound>("_crowdGaspSound", SerializeField{})
        .PrivateField<&LevelManager::_crowdGaspCount>("_crowdGaspCount", SerializeField{})
        .PrivateField<&LevelManager::_initialCrowdGaspDelay>("_initialCrowdGaspDelay", SerializeField{})
        .PrivateField<&LevelManager::_crowdGaspDelayRange>("_crowdGaspDelayRange", SerializeField{})
        .PrivateField<&LevelManager::_victorySting>("_victorySting", SerializeField{})
        .PrivateField<&LevelManager::_fartSound>("_fartSound", SerializeField{})
        .PrivateField<&LevelManager::_startingAmbienceLoop>("_startingAmbienceLoop", SerializeField{})
        .PrivateField<&LevelManager::_hasGameStarted>("_hasGameStarted")
        .PrivateField<&LevelManager::_hasGameEnded>("_hasGameEnded");
}

namespace {

// The first live pallbearer of a team, or null.
Pallbearer* FirstPallbearer(Team* team) {
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) return p.Get();
    return nullptr;
}

bool AnyRestartKeyPressed() {
    const Keyboard& k = InputSystem::keyboard();
    if (k.GetKeyDown(KeyCode::Return) || k.GetKeyDown(KeyCode::Space)) return true;
    for (Gamepad* pad : InputSystem::gamepads())
        if (pad->buttonSouth().wasPressedThisFrame()) return true;
    return false;
}

}  // namespace

void LevelManager::Awake() {
    SingletonBehaviour<LevelManager>::Awake();
    _playerTriggers.clear();
}

void LevelManager::Start() {
    GameManager* game = GameManager::Instance();
    // Setting the mode to itself is deliberate work: GameManager outlives the scene, and this call
    // hides or shows the new scene's menus for a running mode and tells PlayerManager about it
    // again.
    game->SetGameMode(game->GameMode());
    _mourners.clear();
    for (Mourner* m : FindObjectsByType<Mourner>()) _mourners.emplace_back(m);
    _waterVolumes.clear();
    for (WaterVolume* w : FindObjectsByType<WaterVolume>()) _waterVolumes.emplace_back(w);
    _startingAmbienceLoopInstance = EffectSoundBankExtenstions::Play(_startingAmbienceLoop.Get());
    // The instance is kept so that StartGame can fade the loop out; it may be null, as when no
    // sound plays.
    if (EffectSoundInstance* loop = _startingAmbienceLoopInstance.Get()) loop->SetLooping(true);
}

void LevelManager::StartGame() {
    _hasGameStarted = true;
    if (PlayerManager* players = PlayerManager::Instance())
        for (const Ref<Team>& team : players->Teams()) {
            if (!team) continue;
            Coffin* coffin = team->GetCoffin();
            if (coffin) coffin->OnGameStarted();
            if (CameraController* camera = team->GetCameraController())
                if (coffin) camera->SetFollowTarget(coffin->transform());
        }
    // Done at the start of play, since the difficulty can still change until then.
    if (GameManager::Instance()->DifficultyMode() == DifficultyMode::Hard)
        for (const Ref<Checkpoint>& c : _checkpoints)
            if (c) c->DisableCheckpoint();
    if (IGameMusic* music = PlayPresentation::Music()) music->OnGameStarted();
    if (EffectSoundInstance* loop = _startingAmbienceLoopInstance.Get()) loop->FadeOut(3.0f, true);
    OnGameStarted.Invoke();
}

void LevelManager::Update() {
    if (!_hasGameStarted) return;
    UpdateCameraHeights();
    UpdateRestartCountdown();
}

void LevelManager::UpdateCameraHeights() {
    PlayerManager* players = PlayerManager::Instance();
    if (!players || _hasGameEnded) return;
    for (const Ref<Team>& team : players->Teams()) {
        if (!team) continue;
        CameraController* camera = team->GetCameraController();
        if (!camera) continue;
        // A team without a live pallbearer has no height to follow.
        Pallbearer* first = FirstPallbearer(team.Get());
        if (!first) continue;
        // A movement state can ask for the camera to follow its target directly, and then no
        // height is forced on it. Just the first live pallbearer's state is asked, on behalf of
        // the whole team.
        MovementState* state = first->CurrentMovementState();
        if (state && state->CameraFollowTargetDirectly) continue;
        // The height is the team's average plus 1.5: an average of 2 puts the follow height at
        // 3.5.
        camera->SetOverrideFollowHeight(PlayerManager::GetAveragedPallbearerHeight(team.Get()) + 1.5f);
    }
}

void LevelManager::UpdateRestartCountdown() {
    // Zero or less means that no restart is pending; FailLevel arms the timer.
    if (_failureRestartTimer <= 0.0f) return;
    _failureRestartTimer -= Time::deltaTime();
    // FailLevel counts the failure before arming the timer, so the skip prompt is offered from the
    // third failure on, and then just in the last 4 seconds. A key press sets the timer to 0,
    // which the check below turns into a restart in the same frame.
    if (_failureRestartTimer < 4.0f && GameManager::Instance()->NumFailures() > 2) {
        if (IGameMenus* menus = PlayPresentation::Menus()) menus->SetRestartPromptVisible(true);
        if (AnyRestartKeyPressed()) _failureRestartTimer = 0.0f;
    }
    if (_failureRestartTimer <= 0.0f) Restart();
}

void LevelManager::Restart() {
    _failureRestartTimer = 0.0f;
    PlayerManager* players = PlayerManager::Instance();
    // The index has to be stored before the scene load, because the teams holding it belong to the
    // level being left. With several teams the first one's progress counts. Team mode leaves the
    // stored index as it was.
    if (!GameManager::Instance()->IsTeamMode() && players) {
        Team* first = players->Teams().empty() ? nullptr : players->Teams().front().Get();
        PlayerManager::RestartCheckpointIndex = first ? ValidCheckpointIndex(first->CurrentCheckpointIndex()) : -1;
    }
    SceneManager::LoadScene(gameObject()->scene().buildIndex());
}

int LevelManager::ValidCheckpointIndex(int index) const {
    // Maps anything outside the list to -1, meaning no checkpoint. With three checkpoints, 2 stays
    // 2, while 3 and -5 become -1.
    return index >= 0 && index < static_cast<int>(_checkpoints.size()) ? index : -1;
}

Checkpoint* LevelManager::GetCheckpoint(int index) const {
    index = ValidCheckpointIndex(index);
    // The result can be null for a valid index too, when that list entry refers to nothing.
    return index < 0 ? nullptr : _checkpoints[static_cast<size_t>(index)].Get();
}

void LevelManager::OnCheckpointEntered(Team* team, Checkpoint* checkpoint) {
    if (!team) return;
    // Stays -1 when the checkpoint is not in _checkpoints, and the team then restarts as if it had
    // reached none. List order defines the indices, so it must match what Restart stores.
    int index = -1;
    for (size_t i = 0; i < _checkpoints.size(); ++i)
        if (_checkpoints[i].Get() == checkpoint) {
            index = static_cast<int>(i);
            break;
        }
    team->SetCurrentCheckpointIndex(index);
}

void LevelManager::OnCorpseCollidedWithGround(Corpse* corpse) {
    if (_hasGameEnded || !corpse) return;
    Team* team = corpse->GetTeam();
    GameManager* game = GameManager::Instance();
    // The grave is tested before the falls, so a corpse landing in it wins whatever number of
    // falls it has left.
    if (corpse->GetGraveTrigger()) {
        if (_isPlayingVictoryRoutine) return;
        _isPlayingVictoryRoutine = true;
        // Set before the coroutine starts, so that further contacts of the corpse return at the
        // top and cannot fail a won level.
        _hasGameEnded = true;
        if (team) team->HideAllTutorialPrompts();
        StartCoroutine(VictoryRoutine(team));
        GameManager::UnlockStorefrontAchievement(GameManager::ACHIEVEMENT_COMPLETE_LEVEL);
        if (game->NumFailures() == 0) GameManager::UnlockStorefrontAchievement(GameManager::ACHIEVEMENT_COMPLETE_LEVEL_FIRST_TRY);
        // Starts true for an existing team, and one live pallbearer without a hat makes it false.
        // Destroyed pallbearers are passed over.
        bool allHats = team != nullptr;
        if (team)
            for (const Ref<Pallbearer>& p : team->Pallbearers())
                if (p && !p->HasHat()) allHats = false;
        if (allHats) GameManager::UnlockStorefrontAchievement(GameManager::ACHIEVEMENT_KEEP_HATS);
        return;
    }
    if (corpse->NumFallsRemaining() > 0) return;
    // Assumes the end, then takes it back while another team can still play. If one corpse has 0
    // falls left and another has 1, the flag returns to false and nobody fails yet. In team mode a
    // lost corpse never ends the level.
    _hasGameEnded = true;
    if (PlayerManager* players = PlayerManager::Instance())
        for (const Ref<Team>& t : players->Teams()) {
            Coffin* coffin = t ? t->GetCoffin() : nullptr;
            Corpse* other = coffin ? coffin->GetCorpse() : nullptr;
            if (other && other->NumFallsRemaining() > 0) _hasGameEnded = false;
        }
    if (game->IsTeamMode()) _hasGameEnded = false;
    if (team) {
        // Loops over a copy, because the respawn call inside works on this same team, and a change
        // to its list would invalidate the iteration. Pallbearers destroyed on the way are skipped
        // by the check below.
        for (const Ref<Pallbearer>& p : std::vector<Ref<Pallbearer>>(team->Pallbearers())) {
            if (!p) continue;
            if (Animator* animator = p->GetAnimator()) animator->SetBool("HasGameEnded", _hasGameEnded);
            if (!_hasGameEnded && game->IsTeamMode()) {
                p->SetIsStopped(true, 10000.0f);
                if (PlayerManager* players = PlayerManager::Instance()) players->DestroyAndRespawnTeamInTeamMode(team);
            }
        }
        team->HideAllTutorialPrompts();
    }
    if (_hasGameEnded) FailLevel(team);
}

void LevelManager::FailLevel(Team*) {
    Debug::Log("Fail level!");
    if (IGameMusic* music = PlayPresentation::Music()) music->FadeMusicOut(100.0f);
    // Must come before the countdown runs, which compares this count to decide on the skip prompt.
    GameManager::Instance()->AddFailure();
    EffectSoundBankExtenstions::Play(_failSting.Get());
    StartCoroutine(CrowdGaspRoutine());
    for (const Ref<Mourner>& m : _mourners)
        if (m) m->GetShocked();
    // Arms UpdateRestartCountdown, which does the reload; FailLevel itself returns at once while
    // sounds and gasps play on.
    _failureRestartTimer = FAILURE_RESTART_DELAY;
}

Routine LevelManager::CrowdGaspRoutine() {
    // One initial wait, then a gasp and a random wait for each count. A count of 0 plays none.
    co_yield WaitForSeconds{_initialCrowdGaspDelay};
    for (int i = 0; i < _crowdGaspCount; ++i) {
        EffectSoundBankExtenstions::Play(_crowdGaspSound.Get());
        co_yield WaitForSeconds{_crowdGaspDelayRange.ChooseRandom()};
    }
}

// Takes the team as a Ref, and holds camera and corpse the same way, since the routine spans many
// frames in which they may be destroyed; each use after a yield tests them again. The raw coffin
// pointer is used just before the first yield and must not be carried past it.
Routine LevelManager::VictoryRoutine(Ref<Team> team) {
    Debug::Log("Playing victory routine!");
    // Clears the stored checkpoint, so the next run begins at the start of the level.
    PlayerManager::RestartCheckpointIndex = -1;
    if (PlayerManager* players = PlayerManager::Instance()) players->ResetIdleTimer();
    Ref<CameraController> camera = team ? team->GetCameraController() : nullptr;
    Coffin* coffin = team ? team->GetCoffin() : nullptr;
    Ref<Corpse> corpse = coffin ? coffin->GetCorpse() : nullptr;
    if (camera && corpse) camera->SetFollowTarget(corpse->ChestTransform(), Vector3::zero);
    co_yield WaitForSeconds{2.0f};
    bool bannerShown = false;
    // Zooms in by 0.1 per second, about 1.4 over the 14 seconds. The banner and its sting come
    // once, 2 seconds into the loop and so about 4 after the win.
    for (float elapsed = 0.0f; elapsed < 14.0f;) {
        co_yield nullptr;
        elapsed += Time::deltaTime();
        if (Camera* cam = camera ? camera->GetCamera() : nullptr)
            cam->SetOrthographicSize(cam->orthographicSize() - 0.1f * Time::deltaTime());
        if (!bannerShown && elapsed >= 2.0f) {
            bannerShown = true;
            EffectSoundBankExtenstions::Play(_victorySting.Get());
            if (IGameMenus* menus = PlayPresentation::Menus()) menus->ShowVictoryBanner();
        }
    }
    if (IGameMenus* menus = PlayPresentation::Menus()) menus->HideVictoryBanner();
    co_yield WaitForSeconds{3.5f};
    EffectSoundBankExtenstions::Play(_fartSound.Get());
    if (Rigidbody* hips = corpse ? corpse->Hips() : nullptr)
        hips->AddForce(hips->transform()->right() * -3.0f, ForceMode::VelocityChange);
    // The closing waits add up with the earlier ones: 2 + 14 + 3.5 + 0.5 + 3 makes about 23
    // seconds from the win to the credits.
    co_yield WaitForSeconds{0.5f};
    if (IScreenFade* fade = PlayPresentation::Fade()) fade->CutToBlack();
    co_yield WaitForSeconds{3.0f};
    SceneManager::LoadScene(CREDITS_SCENE);
}

void LevelManager::RegisterPlayerTrigger(PlayerTrigger* trigger) {
    for (const Ref<PlayerTrigger>& t : _playerTriggers)
        if (t.Unchecked() == trigger) return;
    _playerTriggers.emplace_back(trigger);
}

void LevelManager::DeregisterPlayerTrigger(PlayerTrigger* trigger) {
    auto it = std::find_if(_playerTriggers.begin(), _playerTriggers.end(),
                           [trigger](const Ref<PlayerTrigger>& t) { return t.Unchecked() == trigger; });
    if (it != _playerTriggers.end()) _playerTriggers.erase(it);
}

float LevelManager::GetGroundHeight(const Vector3& position, float castYOffset) {
    RaycastHit hit;
    // The ray starts castYOffset above the position, so ground slightly above it is still found.
    // From y = 2 with an offset of 5 it starts at 7 and reaches down to -993. A miss returns 0,
    // which looks the same as ground at height 0.
    if (!Physics::Raycast(position + Vector3::up * castYOffset, Vector3::down, hit, 1000.0f, LayerMasks::Ground)) return 0.0f;
    return hit.point.y;
}

float LevelManager::GetGroundAngle(const Vector3& position, float castYOffset) {
    RaycastHit hit;
    if (!Physics::Raycast(position + Vector3::up * castYOffset, Vector3::down, hit, 1000.0f, LayerMasks::Ground)) return 0.0f;
    // A normal of zero length has no direction to measure, so it is reported as flat, as is a
    // miss. Level ground also gives 0.
    if (hit.normal.magnitude() * Vector3::up.magnitude() < 1e-15f) return 0.0f;
    return Vector3::Angle(hit.normal, Vector3::up);
}

}  // namespace qm
