/*
 * Carries out the clicks of the main, local play and pause menus. Panels are swapped through UI,
 * whereas play mode, difficulty and pausing go to GameManager, so a choice does not depend on the
 * panel that made it. The UI, PlayerManager and UIFadeOverlay instances are checked for null, but
 * GameManager::Instance() has to exist. Where one click changes several things, the settings come
 * before the mode or scene change that may depend on them.
 */
#include "game/ui/Menus.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/play/session/GameManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/ui/UI.h"
#include "game/ui/UIFadeOverlay.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(MainMenu) {
    t.Name("MainMenu").Namespace("")
        .Method("OnStartClicked", &MainMenu::OnStartClicked)
        .Method("OnPlayOnlineClicked", &MainMenu::OnPlayOnlineClicked)
        .Method("OnRemotePlayClicked", &MainMenu::OnRemotePlayClicked)
        .Method("OnHowToPlayClicked", &MainMenu::OnHowToPlayClicked)
        .Method("OnCreditsClicked", &MainMenu::OnCreditsClicked)
        .Method("DeselectAllButtons", &MainMenu::DeselectAllButtons)
        .Method("OnWishlistButtonClicked", &MainMenu::OnWishlistButtonClicked)
        .Method("OnDiscordButtonClicked", &MainMenu::OnDiscordButtonClicked)
        .Method("OnQuitClicked", &MainMenu::OnQuitClicked);
}

// OnDifficultyMove is not registered by name because Start connects it directly to the selector's
// Move event.
QM_REGISTER(LocalPlayMenu) {
    t.Name("LocalPlayMenu").Namespace("")
        .PrivateField<&LocalPlayMenu::_raceModeCheckbox>("_raceModeCheckbox", SerializeField{})
        .PrivateField<&LocalPlayMenu::_raceModeDisabledMessage>("_raceModeDisabledMessage", SerializeField{})
        .PrivateField<&LocalPlayMenu::_difficultyModeName>("_difficultyModeName", SerializeField{})
        .PrivateField<&LocalPlayMenu::_difficultyModeDescription>("_difficultyModeDescription", SerializeField{})
        .PrivateField<&LocalPlayMenu::_difficultySelectorButtonSound>("_difficultySelectorButtonSound", SerializeField{})
        .Method("OnStartClicked", &LocalPlayMenu::OnStartClicked)
        .Method("CycleDifficultyMode", &LocalPlayMenu::CycleDifficultyMode);
}

QM_REGISTER(PauseMenu) {
    t.Name("PauseMenu").Namespace("")
        .Method("OnContinueClicked", &PauseMenu::OnContinueClicked)
        .Method("OnRestartClicked", &PauseMenu::OnRestartClicked)
        .Method("OnBackToMenuClicked", &PauseMenu::OnBackToMenuClicked);
}

void MainMenu::Start() {
    for (Button* button : GetComponentsInChildren<Button>(true)) {
        EventTrigger* trigger = button->GetComponent<EventTrigger>();
        if (!trigger) trigger = button->gameObject()->AddComponent<EventTrigger>();
        // Hovering any button clears the selection, so a hovered and a selected button don't stand
        // out together. The UI is looked up on each event, so it need not exist yet when this menu
        // starts.
        trigger->Add(EventTriggerType::PointerEnter).AddListener([](BaseEventData*) {
            if (UI* ui = UI::Instance()) ui->ClearSelection();
        });
    }
}

void MainMenu::OnStartClicked() {
    UI* ui = UI::Instance();
    if (!ui) return;
    ui->SetMainMenuVisible(false);
    ui->SetLocalPlayMenuVisible(true);
    // Team mode is cleared when the panel opens; LocalPlayMenu::OnStartClicked sets it again from
    // the checkbox.
    GameManager::Instance()->SetIsTeamMode(false);
}

void MainMenu::OnPlayOnlineClicked() { GameManager::Instance()->SetGameMode(GameMode::OnlineMultiplayer); }

void MainMenu::OnRemotePlayClicked() {
    UI* ui = UI::Instance();
    if (!ui) return;
    ui->SetMainMenuVisible(false);
    ui->SetRemotePlayMenuVisible(true);
}

void MainMenu::OnHowToPlayClicked() {
    UI* ui = UI::Instance();
    if (!ui) return;
    ui->SetMainMenuVisible(false);
    ui->SetHowToPlayScreenVisible(true);
}

void MainMenu::OnCreditsClicked() {
    // A callback, so that with an overlay the scene changes only when the overlay runs it. It
    // captures nothing and so doesn't need this menu to exist by then. Without an overlay it runs
    // at once.
    auto load = [] { SceneManager::LoadScene(CREDITS_SCENE_NAME); };
    if (UIFadeOverlay* fade = UIFadeOverlay::Instance()) fade->FadeOut(load);
    else load();
}

void MainMenu::DeselectAllButtons() {
    if (UI* ui = UI::Instance()) ui->ClearSelection();
}

void MainMenu::OnWishlistButtonClicked() { Platform::OpenURL(STORE_PAGE_URL); }
void MainMenu::OnDiscordButtonClicked() { Platform::OpenURL(COMMUNITY_CHAT_URL); }

void MainMenu::OnQuitClicked() {
    Debug::Log("Quitting...");
    Application::Quit();
}

void LocalPlayMenu::Start() {
    ShowDifficulty();
    if (_difficultyModeName) {
        GameObject* selector = _difficultyModeName->gameObject();
        EventTrigger* trigger = selector->GetComponent<EventTrigger>();
        if (!trigger) trigger = selector->AddComponent<EventTrigger>();
        // The event arrives as BaseEventData; one that isn't an AxisEventData carries no direction
        // and is dropped.
        trigger->Add(EventTriggerType::Move).AddListener([this](BaseEventData* e) {
            if (auto* axis = dynamic_cast<AxisEventData*>(e)) OnDifficultyMove(*axis);
        });
    }
    // Hidden first, so the message shows only in a demo build that also has the checkbox.
    if (_raceModeDisabledMessage) _raceModeDisabledMessage->SetActive(false);
    if (GameManager::IsDemoBuild && _raceModeCheckbox) {
        _raceModeCheckbox->SetInteractable(false);
        CanvasGroup* group = _raceModeCheckbox->GetComponent<CanvasGroup>();
        if (!group) group = _raceModeCheckbox->gameObject()->AddComponent<CanvasGroup>();
        group->SetAlpha(0.5f);
        if (_raceModeDisabledMessage) _raceModeDisabledMessage->SetActive(true);
    }
}

void LocalPlayMenu::ShowDifficulty() {
    // Reads the mode back from GameManager, so the labels show what is stored, not what was asked
    // for.
    const DifficultyMode mode = GameManager::Instance()->DifficultyMode();
    if (_difficultyModeName) _difficultyModeName->SetText(GameManager::GetDifficultyModeName(mode));
    if (_difficultyModeDescription) _difficultyModeDescription->SetText(GameManager::GetDifficultyModeDescription(mode));
}

void LocalPlayMenu::OnDifficultyMove(const AxisEventData& e) {
    if (e.moveDir == MoveDirection::Left) CycleDifficultyMode(-1);
    else if (e.moveDir == MoveDirection::Right) CycleDifficultyMode(1);
}

void LocalPlayMenu::CycleDifficultyMode(int direction) {
    const int current = static_cast<int>(GameManager::Instance()->DifficultyMode());
    // The inner clamp keeps the sum from overflowing for a huge direction; the outer one stops at
    // the ends without wrapping. From Normal (1) a direction of 5 becomes 2, giving 3 and then 2
    // (Hard); from Hard, +1 stays at Hard. This relies on the enum running from 0 to 2 in the
    // order of the names below.
    const int next = std::clamp(current + std::clamp(direction, -2, 2), 0, 2);
    const auto mode = static_cast<DifficultyMode>(next);
    static const char* const names[] = {"Easy", "Normal", "Hard"};
    Debug::Log(std::string("New difficulty mode: ") + names[next]);
    GameManager::Instance()->SetDifficultyMode(mode);
    ShowDifficulty();
    // Plays at either end as well, where the mode did not change.
    EffectSoundBankExtenstions::Play(_difficultySelectorButtonSound.Get());
}

void LocalPlayMenu::OnStartClicked() {
    if (PlayerManager* players = PlayerManager::Instance()) players->SetJoinCooldown(START_JOIN_COOLDOWN);
    // No checkbox means no team mode. It is set before the game mode, so anything SetGameMode sets
    // off finds the choice made.
    GameManager::Instance()->SetIsTeamMode(_raceModeCheckbox && _raceModeCheckbox->isOn());
    GameManager::Instance()->SetGameMode(GameMode::LocalMultiplayer);
}

void PauseMenu::OnContinueClicked() { GameManager::Instance()->SetGamePaused(false); }

void PauseMenu::OnRestartClicked() {
    // Unpaused before the load, so the pause doesn't carry over into the reloaded scene.
    GameManager::Instance()->SetGamePaused(false);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void PauseMenu::OnBackToMenuClicked() {
    // A static value, so it outlives the scene load and is reset by hand here; OnRestartClicked
    // leaves it as it is.
    PlayerManager::RestartCheckpointIndex = -1;
    GameManager::Instance()->SetGamePaused(false);
    GameManager::Instance()->SetGameMode(GameMode::None);
    SceneManager::LoadScene(GameManager::GetLevelSceneName());
}

}  // namespace qm
