// The joining side of the players: seats for keyboards and gamepads before the
// level starts, the start request, the idle reset and the reload key.
#include <typeinfo>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "game/mobile/MobileInput.h"
#include "game/play/joining/SharedPlayerDevice.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/session/StorefrontManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A gamepad asks for the left seat with a left shoulder or trigger, the right
// one with South, a right shoulder or trigger; a keyboard with Space or Enter.
// 0: no request, 1: left, 2: right.
int SeatRequest(const InputDevice* device) {
    // Left is tested before right, so pressing both in one frame asks for the left seat. Buttons
    // count only in the frame they go down, so holding one does not repeat the request.
    if (auto* pad = dynamic_cast<const Gamepad*>(device)) {
        if (pad->leftShoulder().wasPressedThisFrame() || pad->button(GamepadButton::LeftTrigger).wasPressedThisFrame())
            return 1;
        if (pad->buttonSouth().wasPressedThisFrame() || pad->rightShoulder().wasPressedThisFrame() ||
            pad->button(GamepadButton::RightTrigger).wasPressedThisFrame())
            return 2;
        return 0;
    }
    if (auto* keys = dynamic_cast<const Keyboard*>(device)) {
        if (keys->GetKeyDown(KeyCode::Space)) return 1;
        if (keys->GetKeyDown(KeyCode::Return)) return 2;
    }
    return 0;
}

}  // namespace

void PlayerManager::Awake() {
    SingletonBehaviour<PlayerManager>::Awake();
    _joinedListener = PlayerInputManager::onPlayerJoined.Subscribe([this](PlayerInput* p) { OnPlayerJoined(p); });
}

void PlayerManager::OnDestroy() {
    // The listener captures this, so it has to be removed before the object goes away.
    PlayerInputManager::onPlayerJoined.Unsubscribe(_joinedListener);
    SingletonBehaviour<PlayerManager>::OnDestroy();
}

void PlayerManager::SetSharedPlayerDeviceTemplate(SharedPlayerDevice* seat) { _sharedPlayerDevicePrefab = seat; }

void PlayerManager::OnPlayerJoined(PlayerInput* playerInput) {
    Debug::Log(std::string("PlayerManager: OnPlayerJoined! ") +
               (playerInput ? playerInput->gameObject()->name() + " (player " + std::to_string(playerInput->playerIndex()) + ")" : ""));
}

void PlayerManager::Update() {
    // With mobile input enabled none of the rest runs: no reload key, no idle reset and no local
    // joining.
    if (MobileInput::Enabled) return;
    if (InputSystem::keyboard().GetKeyDown(RELOAD_KEY)) {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
        return;
    }
    if (InputSystem::keyboard().anyKey()) _resetGameTimer = 0.0f;
    LevelManager* level = LevelManager::Instance();
    GameManager* game = GameManager::Instance();
    // A reset time of 0 or less turns the idle reset off. It also pauses once the level has ended
    // and in online play.
    if (_resetGameTime > 0.0f && !(level && level->HasGameEnded()) && !game->IsOnlineMultiplayer()) {
        // Unscaled time keeps the idle clock running while the time scale is 0.
        _resetGameTimer += Time::unscaledDeltaTime();
        if (_resetGameTimer >= _resetGameTime) {
            _resetGameTimer = 0.0f;
            // The idle reset also drops the checkpoint and the game mode before loading the scene
            // again; the reload key above leaves both as they are.
            RestartCheckpointIndex = -1;
            game->SetGameMode(GameMode::None);
            SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
            return;
        }
    }
    if (level && !level->HasGameStarted() && game->GameMode() == GameMode::LocalMultiplayer) UpdateLocalJoining();
}

void PlayerManager::UpdateLocalJoining() {
    // While the cooldown runs, neither seat requests nor start requests are read, including in the
    // frame that brings it to 0.
    if (_joinCooldown > 0.0f) {
        _joinCooldown -= Time::deltaTime();
        return;
    }
    for (InputDevice* device : InputSystem::devices()) {
        const int request = SeatRequest(device);
        if (request != 0) TryJoinPlayer(device, request == 2);
    }
    bool startRequested = false;
    for (const Ref<Pallbearer>& p : _allPallbearers)
        if (p && p->HasAssignedPlayer() && p->JumpAction() && p->JumpAction()->WasPressedThisFrame()) startRequested = true;
    // A join earlier in this same frame has just set _lastJoinTime, so with a positive delay the
    // press that takes the last seat cannot also start the level.
    if (startRequested && Time::time() - _lastJoinTime >= START_DELAY_AFTER_JOIN && IsEveryoneReadyToStart()) StartGame();
}

// Counts connected devices of exactly the same runtime type, the given one included if it is
// listed; a derived type counts as a different one.
int PlayerManager::GetDeviceTypeCount(const InputDevice* device) {
    if (!device) return 0;
    int n = 0;
    for (InputDevice* d : InputSystem::devices())
        if (typeid(*d) == typeid(*device)) ++n;
    return n;
}

void PlayerManager::TryJoinPlayer(const InputDevice* device, bool rightSide) {
    if (!device) return;
    Debug::Log("Trying to join player with device: " + device->displayName() + ", rightSide? " + TrueFalse(rightSide));
    const bool teamMode = GameManager::Instance()->IsTeamMode();
    // Two players may share a device only when there are too few of its kind for everyone. Outside
    // team mode, one keyboard gives 1 < 2, so it can be shared; two gamepads of one type give 2 <
    // 2, so each seats one player. With remote play connections the count is not consulted and
    // only team mode permits sharing.
    bool mayShare;
    if (StorefrontManager::Initialized() && StorefrontManager::IsClientRunning() &&
        StorefrontManager::RemotePlayConnectionCount() > 0)
        mayShare = teamMode;
    else
        mayShare = GetDeviceTypeCount(device) < (teamMode ? 4 : 2);

    Team* team = nullptr;
    // Teams fill in list order: a later team gets players only once the earlier ones are full.
    for (const Ref<Team>& t : _teams)
        if (t && !t->IsTeamFull()) {
            team = t.Get();
            break;
        }
    if (!team || team->Pallbearers().size() < 2) return;
    Pallbearer* left = team->Pallbearers()[0].Get();
    Pallbearer* right = team->Pallbearers()[1].Get();
    if (!left || !right) return;
    // The requested side matters only while both places are free; with one taken, the player gets
    // the other.
    if (!left->HasAssignedPlayer() && right->HasAssignedPlayer()) rightSide = false;
    else if (!right->HasAssignedPlayer() && left->HasAssignedPlayer()) rightSide = true;
    Debug::Log("Joined using " + device->displayName() + ", rightSide? " + TrueFalse(rightSide));

    SharedPlayerDevice* seat = nullptr;
    // A device keeps one seat object, found by device id, however many players use it.
    for (const Ref<SharedPlayerDevice>& s : _sharedPlayerDevices)
        if (s && s->InputDeviceId() == device->deviceId()) seat = s.Get();
    if (seat) {
        if (!mayShare || seat->IsSharedByTwoPlayers()) return;
        // The second player on a device gets the half the first did not take: if left is held this
        // yields true, which means right.
        rightSide = seat->Holds(false);
    } else {
        if (!_sharedPlayerDevicePrefab) {
            Debug::LogError("PlayerManager: no device seat template");
            return;
        }
        GameObject* made = GameManager::SpawnObject(_sharedPlayerDevicePrefab->gameObject(), Vector3::zero, Quaternion::identity);
        seat = made ? made->GetComponent<SharedPlayerDevice>() : nullptr;
        if (!seat) return;
        // The device is set before the seat joins the list, because later joins look it up there
        // by its device id.
        seat->SetInputDevice(device);
        GameManager::RenameObject(made, "SharedPlayerDevice: " + device->displayName());
        _sharedPlayerDevices.emplace_back(seat);
    }
    seat->AssignPallbearer(rightSide ? right : left, rightSide);
    _lastJoinTime = Time::time();
    EffectSoundBankExtenstions::Play(_playerJoinSound.Get());
    // The start prompt replaces the join prompt only after the join that fills the last place.
    if (IsEveryoneReadyToStart())
        if (IGameMenus* menus = PlayPresentation::Menus()) {
            menus->SetJoinPromptVisible(false);
            menus->SetStartPromptVisible(true);
        }
}

// No teams at all means not ready. A null team is skipped, but a null pallbearer inside a team
// counts as an empty place.
bool PlayerManager::IsEveryoneReadyToStart() const {
    if (_teams.empty()) return false;
    for (const Ref<Team>& t : _teams) {
        if (!t) continue;
        for (const Ref<Pallbearer>& p : t->Pallbearers())
            if (!p || !p->HasAssignedPlayer()) return false;
    }
    return true;
}

void PlayerManager::ShowAutoJoinPrompts() {
    if (MobileInput::Enabled) return;
    if (!IsEveryoneReadyToStart()) return;
    if (IGameMenus* menus = PlayPresentation::Menus()) {
        menus->SetJoinPromptVisible(false);
        menus->SetStartPromptVisible(true);
    }
}

// Readiness is checked after the wait, so players seated during the delay still count.
Routine PlayerManager::AutoJoinPromptsRoutine() {
    co_yield WaitForSeconds{AUTO_JOIN_PROMPT_DELAY};
    ShowAutoJoinPrompts();
}

// Hands the pallbearers of the given team to the existing seats, using the sides each seat
// remembers. The join time, sound and prompts are left untouched.
void PlayerManager::GiveSeatsTheirPallbearers(Team* team) {
    if (!team || team->Pallbearers().size() < 2) return;
    for (const Ref<SharedPlayerDevice>& seat : _sharedPlayerDevices) {
        if (!seat) continue;
        // The two sides are checked independently, since a shared seat can have had both and then
        // receives both pallbearers.
        if (seat->HadLeftPallbearerAssigned())
            if (Pallbearer* p = team->Pallbearers()[0].Get()) seat->AssignPallbearer(p, false);
        if (seat->HadRightPallbearerAssigned())
            if (Pallbearer* p = team->Pallbearers()[1].Get()) seat->AssignPallbearer(p, true);
    }
}

}  // namespace qm
