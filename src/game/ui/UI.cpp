/*
 * Shows and hides the level scene's panels, prompts and banner, and fades out a cheat line. Panels
 * go through SetPanelVisible, which switches a CanvasGroup's alpha, input and raycast blocking
 * together; prompts and the banner are switched by activating their GameObjects. Start sets the
 * opening state, and Update then ties the mouse cursor to whether a panel takes input. The pause
 * and settings menus share _wasPauseMenuVisible, which lets closing the settings bring the pause
 * menu back.
 */
#include "game/ui/UI.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/play/camera/CameraController.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

// The quoted names are how reflection knows these members, so a C++ rename has to keep the string
// wherever serialized data or by-name calls depend on it.
QM_REGISTER(UI) {
    t.Name("UI").Namespace("")
        .PrivateField<&UI::_guard>("_guard", SerializeField{})
        .PrivateField<&UI::_mainMenu>("_mainMenu", SerializeField{})
        .PrivateField<&UI::_localPlayMenu>("_localPlayMenu", SerializeField{})
        .PrivateField<&UI::_remotePlayMenu>("_remotePlayMenu", SerializeField{})
        .PrivateField<&UI::_howToPlayScreen>("_howToPlayScreen", SerializeField{})
        .PrivateField<&UI::_pauseMenu>("_pauseMenu", SerializeField{})
        .PrivateField<&UI::_settingsMenu>("_settingsMenu", SerializeField{})
        .PrivateField<&UI::_mainMenuFirstSelection>("_mainMenuFirstSelection", SerializeField{})
        .PrivateField<&UI::_localPlayMenuFirstSelection>("_localPlayMenuFirstSelection", SerializeField{})
        .PrivateField<&UI::_remotePlayMenuFirstSelection>("_remotePlayMenuFirstSelection", SerializeField{})
        .PrivateField<&UI::_howToPlayScreenFirstSelection>("_howToPlayScreenFirstSelection", SerializeField{})
        .PrivateField<&UI::_pauseMenuFirstSelection>("_pauseMenuFirstSelection", SerializeField{})
        .PrivateField<&UI::_settingsMenuFirstSelection>("_settingsMenuFirstSelection", SerializeField{})
        .PrivateField<&UI::_victoryBanner>("_victoryBanner", SerializeField{})
        .PrivateField<&UI::_edgeMarkerContainer>("_edgeMarkerContainer", SerializeField{})
        .PrivateField<&UI::_cheatText>("_cheatText", SerializeField{})
        .PrivateField<&UI::_splitScreenDivider>("_splitScreenDivider", SerializeField{})
        .PrivateField<&UI::_menuOpenSound>("_menuOpenSound", SerializeField{})
        .PrivateField<&UI::_menuCloseSound>("_menuCloseSound", SerializeField{})
        .PrivateField<&UI::_joinPrompt>("_joinPrompt", SerializeField{})
        .PrivateField<&UI::_startPrompt>("_startPrompt", SerializeField{})
        .PrivateField<&UI::_restartPrompt>("_restartPrompt", SerializeField{})
        .PrivateField<&UI::_versionNumberText>("_versionNumberText", SerializeField{})
        .PrivateField<&UI::_tutorialPromptsDisabled>("_tutorialPromptsDisabled", SerializeField{})
        .Method("SetMainMenuVisible", &UI::SetMainMenuVisible)
        .Method("SetLocalPlayMenuVisible", &UI::SetLocalPlayMenuVisible)
        .Method("SetRemotePlayMenuVisible", &UI::SetRemotePlayMenuVisible)
        .Method("SetHowToPlayScreenVisible", &UI::SetHowToPlayScreenVisible)
        .Method("SetPauseMenuVisible", &UI::SetPauseMenuVisible)
        .Method("SetSettingsMenuVisible", &UI::SetSettingsMenuVisible)
        .Method("PlayMenuOpenSound", &UI::PlayMenuOpenSound)
        .Method("PlayMenuCloseSound", &UI::PlayMenuCloseSound)
        .Method("ShowCheatText", &UI::ShowCheatText);
}

namespace {

// Does nothing for an unassigned reference, so a scene may leave out a prompt or the banner.
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// An unassigned panel counts as taking no input.
bool Interactable(const Ref<CanvasGroup>& g) { return g && g->interactable(); }

}  // namespace

void UI::Awake() {
    SingletonBehaviour<UI>::Awake();
    // A duplicate that lost the singleton slot must not replace the real UI as the installed
    // menus. The cast picks the interface under which the object is installed.
    if (Instance() == this) PlayPresentation::Install(static_cast<IGameMenus*>(this));
}

void UI::OnDestroy() {
    // Withdraws the interface before the base class tears the singleton down, mirroring the order
    // in Awake.
    PlayPresentation::Uninstall(static_cast<IGameMenus*>(this));
    SingletonBehaviour<UI>::OnDestroy();
}

// Brings every panel to a known state whatever the scene was saved with. GameManager must already
// exist, since its instance is used without a check.
void UI::Start() {
    // The main menu opens only when no game mode has been chosen yet; a scene entered with a mode
    // set starts without it.
    SetMainMenuVisible(GameManager::Instance()->GameMode() == GameMode::None);
    SetLocalPlayMenuVisible(false);
    SetRemotePlayMenuVisible(false);
    SetHowToPlayScreenVisible(false);
    // Goes straight to the panel helper, so neither _guard nor _wasPauseMenuVisible is touched;
    // the setters would also run the pause and settings hand-over.
    SetPanelVisible(_pauseMenu.Get(), _pauseMenuFirstSelection.Get(), false);
    SetPanelVisible(_settingsMenu.Get(), _settingsMenuFirstSelection.Get(), false);
    SetActive(_victoryBanner.Get(), false);
    SetActive(_restartPrompt.Get(), false);
    SetActive(_joinPrompt.Get(), false);
    SetActive(_startPrompt.Get(), false);
    if (_cheatText) _cheatText->SetText("");
    if (_versionNumberText) _versionNumberText->SetText("v" + Application::version());
}

void UI::Update() {
    // Recomputed each frame from the panels themselves, so no setter has to remember to show or
    // hide the cursor.
    Platform::SetCursorVisible(IsAnyPanelInteractable());
    if (_cheatText) {
        Color c = _cheatText->color();
        // Alpha falls by 0.2 per second, so a line shown at 1.0 is gone after five seconds; at 0.5
        // it has two and a half seconds left.
        c.a = Mathf::MoveTowards(c.a, 0.0f, 0.2f * Time::deltaTime());
        _cheatText->SetColor(c);
    }
}

bool UI::IsAnyPanelInteractable() const {
    return Interactable(_mainMenu) || Interactable(_localPlayMenu) || Interactable(_remotePlayMenu) ||
           Interactable(_howToPlayScreen) || Interactable(_pauseMenu) || Interactable(_settingsMenu);
}

// Changes the CanvasGroup and leaves the GameObject's active state alone. A null panel is skipped
// entirely, selection included.
void UI::SetPanelVisible(CanvasGroup* panel, GameObject* firstSelection, bool isVisible) {
    if (!panel) return;
    panel->SetAlpha(isVisible ? 1.0f : 0.0f);
    panel->SetInteractable(isVisible);
    panel->SetBlocksRaycasts(isVisible);
    // Showing moves the focus to the panel's first control so that keyboard or gamepad navigation
    // has a starting point. Hiding leaves the selection as it is; ClearSelection is the way to
    // drop it.
    if (isVisible)
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(firstSelection);
}

void UI::SetMainMenuVisible(bool isVisible) {
    LevelManager* level = LevelManager::Instance();
    // Once the game has started, both showing and hiding are ignored, so the menu has to be hidden
    // before that point. Without a LevelManager the game counts as not started.
    if (level && level->HasGameStarted()) return;
    SetActive(_guard.Get(), false);
    SetPanelVisible(_mainMenu.Get(), _mainMenuFirstSelection.Get(), isVisible);
    // Returning to the main menu drops an earlier choice of team mode; hiding the menu keeps the
    // current setting.
    if (isVisible) GameManager::Instance()->SetIsTeamMode(false);
}

void UI::SetLocalPlayMenuVisible(bool isVisible) {
    SetPanelVisible(_localPlayMenu.Get(), _localPlayMenuFirstSelection.Get(), isVisible);
}

void UI::SetRemotePlayMenuVisible(bool isVisible) {
    SetPanelVisible(_remotePlayMenu.Get(), _remotePlayMenuFirstSelection.Get(), isVisible);
}

void UI::SetHowToPlayScreenVisible(bool isVisible) {
    // The camera is told on both showing and hiding, and is looked up on each call, so no pointer
    // to it is kept. A scene without one still gets the panel change.
    if (CameraController* camera = FindAnyObjectByType<CameraController>()) camera->SetIsShowingHowToPlayScreen(isVisible);
    SetPanelVisible(_howToPlayScreen.Get(), _howToPlayScreenFirstSelection.Get(), isVisible);
}

// The guard object, the panel and the flag change together here; SetSettingsMenuVisible relies on
// the flag to know whether a pause is still in force.
void UI::SetPauseMenuVisible(bool isVisible) {
    SetActive(_guard.Get(), isVisible);
    SetPanelVisible(_pauseMenu.Get(), _pauseMenuFirstSelection.Get(), isVisible);
    _wasPauseMenuVisible = isVisible;
}

// With the pause menu open, showing the settings hides its panel but keeps the flag and the guard;
// closing the settings then finds the flag set and shows the pause menu again. Opened from
// elsewhere, the flag is false and just the settings panel changes.
void UI::SetSettingsMenuVisible(bool isVisible) {
    if (!isVisible && _wasPauseMenuVisible) SetPauseMenuVisible(true);
    // Opened over the pause menu, which stays open underneath but out of reach.
    if (isVisible && _wasPauseMenuVisible) SetPanelVisible(_pauseMenu.Get(), nullptr, false);
    // Runs last, so when the settings open, their first control ends up with the selection.
    SetPanelVisible(_settingsMenu.Get(), _settingsMenuFirstSelection.Get(), isVisible);
}

void UI::PlayMenuOpenSound() { EffectSoundBankExtenstions::Play(_menuOpenSound.Get()); }
void UI::PlayMenuCloseSound() { EffectSoundBankExtenstions::Play(_menuCloseSound.Get()); }
void UI::ShowVictoryBanner() { SetActive(_victoryBanner.Get(), true); }
void UI::HideVictoryBanner() { SetActive(_victoryBanner.Get(), false); }
void UI::SetJoinPromptVisible(bool visible) { SetActive(_joinPrompt.Get(), visible); }
void UI::SetStartPromptVisible(bool visible) { SetActive(_startPrompt.Get(), visible); }
void UI::SetRestartPromptVisible(bool visible) { SetActive(_restartPrompt.Get(), visible); }
void UI::SetVersionTextVisible(bool visible) {
    // The reference is to the Text component, so the switch goes through its owning GameObject.
    if (_versionNumberText) _versionNumberText->gameObject()->SetActive(visible);
}
void UI::SetSplitScreenDividerVisible(bool visible) { SetActive(_splitScreenDivider.Get(), visible); }

void UI::ClearSelection() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(nullptr);
}

// Replaces any line still fading and starts the fade anew.
void UI::ShowCheatText(const std::string& cheatText) {
    if (!_cheatText) return;
    _cheatText->SetText(cheatText);
    Color c = _cheatText->color();
    // Update has usually taken alpha down to zero by now, so without this the new text would stay
    // invisible. The colour itself is kept.
    c.a = 1.0f;
    _cheatText->SetColor(c);
}

}  // namespace qm
