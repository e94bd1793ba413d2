/*
 * Carries the play state that outlives a scene: mode, difficulty, pause and failure count. Update
 * turns escape and gamepad presses into a pause toggle during a game, or into a return to the main
 * menu before one. SetGameMode and SetGamePaused change the state and bring the menus in line
 * through PlayPresentation, whose menus may be null, so the state changes do not depend on them.
 * LevelManager reads the difficulty and failure count and applies the current mode again whenever
 * a level starts.
 */
#include "game/play/session/GameManager.h"

#include "engine/base/Debug.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "game/mobile/MobileInput.h"
#include "game/mobile/MobileBack.h"
#include "game/mobile/MobileSpawn.h"
#include "game/play/session/LevelManager.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/session/StorefrontManager.h"
#include "game/play/teams/PlayerManager.h"

namespace qm {

QM_REGISTER_ENUM(GameMode) {
    e.Name("GameMode").Namespace("").Values(QM_ENUMERATORS(GameMode, None, LocalMultiplayer, OnlineMultiplayer));
}
QM_REGISTER_ENUM(DifficultyMode) {
    e.Name("DifficultyMode").Namespace("").Values(QM_ENUMERATORS(DifficultyMode, Easy, Normal, Hard));
}

QM_REGISTER(GameManager) {
    t.Name("GameManager").Namespace("")
        .PrivateField<&GameManager::_gameMode>("_gameMode")
        .PrivateField<&GameManager::_difficultyMode>("_difficultyMode")
        .PrivateField<&GameManager::_isGamePaused>("_isGamePaused")
        .PrivateField<&GameManager::_numFailures>("_numFailures")
        .PrivateField<&GameManager::_isTeamMode>("_isTeamMode");
}

namespace {

// A select or start press of any pad this frame.
bool GamepadPauseRequested() {
    for (Gamepad* pad : InputSystem::gamepads())
        if (pad->selectButton().wasPressedThisFrame() || pad->startButton().wasPressedThisFrame()) return true;
    return false;
}

}  // namespace

void GameManager::Start() {
    Debug::Log(std::string("Is demo build? ") + (IsDemoBuild ? "True" : "False"));
    DontDestroyOnLoad(gameObject());
    // Overwrites a difficulty set before Start runs; later choices stay.
    SetDifficultyMode(DifficultyMode::Normal);
}

void GameManager::Update() {
    const bool escape = InputSystem::keyboard().GetKeyDown(KeyCode::Escape);
    // With mobile input on, escape goes to the mobile back handling alone, and neither the pause
    // toggle nor the gamepad check below is reached.
    if (MobileInput::Enabled) {
        if (escape) MobileBack::Back();
        return;
    }
    if (!escape && !GamepadPauseRequested()) return;
    IGameMenus* menus = PlayPresentation::Menus();
    if (menus) menus->SetSettingsMenuVisible(false);
    LevelManager* level = LevelManager::Instance();
    // A started level makes the press a pause toggle. With no level, or one still waiting to
    // start, the press leaves the chosen mode and shows the main menu.
    if (level && level->HasGameStarted()) {
        SetGamePaused(!_isGamePaused);
        return;
    }
    SetGameMode(GameMode::None);
    if ((menus = PlayPresentation::Menus())) {
        menus->SetLocalPlayMenuVisible(false);
        menus->SetHowToPlayScreenVisible(false);
        menus->SetRemotePlayMenuVisible(false);
        menus->SetMainMenuVisible(true);
    }
}

void GameManager::SetGameMode(qm::GameMode mode) {
    IGameMenus* menus = PlayPresentation::Menus();
    // Compares with the old mode, so _gameMode must not be stored before this. Going from None to
    // None skips both branches and just informs PlayerManager, which lets LevelManager::Start pass
    // the current mode in again without resetting anything. Seats, faces and the failure count are
    // reset even when there are no menus.
    if (mode == GameMode::None && _gameMode != GameMode::None) {
        if (menus) {
            menus->SetMainMenuVisible(true);
            menus->SetVersionTextVisible(true);
            menus->SetJoinPromptVisible(false);
            menus->SetStartPromptVisible(false);
        }
        if (PlayerManager* players = PlayerManager::Instance()) players->DestroySharedPlayerDevices();
        PlayerManager::RandomizePallbearerFaces();
        _numFailures = 0;
    } else if (mode != GameMode::None && menus) {
        menus->SetMainMenuVisible(false);
        menus->SetLocalPlayMenuVisible(false);
        menus->ClearSelection();
        menus->SetVersionTextVisible(false);
        menus->SetJoinPromptVisible(true);
        menus->SetStartPromptVisible(false);
    }
    _gameMode = mode;
    if (PlayerManager* players = PlayerManager::Instance()) players->OnGameModeSelected(mode);
}

void GameManager::SetGamePaused(bool paused) {
    // State and time scale are set before the menu check, so pausing also works without a UI.
    _isGamePaused = paused;
    Time::SetTimeScale(paused ? 0.0f : 1.0f);
    IGameMenus* menus = PlayPresentation::Menus();
    if (!menus) return;
    menus->SetPauseMenuVisible(paused);
    menus->SetSettingsMenuVisible(false);
    if (paused) {
        menus->PlayMenuOpenSound();
    } else {
        menus->PlayMenuCloseSound();
        menus->ClearSelection();
    }
}

std::string GameManager::GetDifficultyModeName(qm::DifficultyMode mode) {
    switch (mode) {
        case DifficultyMode::Easy: return "悠闲散步";
        case DifficultyMode::Normal: return "送葬之旅";
        case DifficultyMode::Hard: return "万劫不复";
    }
    return "";
}

// The texts promise three falls on Easy, one on Normal and Hard, and no checkpoints on Hard. Keep
// them in step with GetAllowedFalls and with LevelManager::StartGame, which disables the
// checkpoints. A value outside the enum, such as a bad stored integer, gives an empty text.
std::string GameManager::GetDifficultyModeDescription(qm::DifficultyMode mode) {
    switch (mode) {
        case DifficultyMode::Easy: return "允许落地三次，设有检查点";
        case DifficultyMode::Normal: return "允许落地一次，设有检查点";
        case DifficultyMode::Hard: return "允许落地一次，无检查点";
    }
    return "";
}

GameObject* GameManager::SpawnObject(GameObject* original, const Vector3& position, const Quaternion& rotation) {
    return MobileSpawn::Instantiate(original, position, rotation);
}

void GameManager::RenameObject(GameObject* object, const std::string& name) {
    // A non-null pointer is not enough: an object already destroyed is left alone.
    if (object && object->IsAlive()) object->SetName(name);
}

void GameManager::UnlockStorefrontAchievement(const std::string& identifier) {
    // IsDemoBuild is a compile-time constant, so while it is true each call ends here and callers
    // need no check of their own.
    if (IsDemoBuild) return;
    if (!StorefrontManager::Initialized()) {
        Debug::LogWarning("Storefront is not initialized.");
        return;
    }
    // No storefront service exists in this build; the guards above always hold.
    Debug::Log("Achievement unlocked: " + identifier);
}

}  // namespace qm
