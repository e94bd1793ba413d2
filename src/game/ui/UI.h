/*
 * Gives play code one object through which to drive the menus, by way of the IGameMenus overrides,
 * and gives UI code direct access to some scene objects. The references are serialized and filled
 * from the scene, while the pause flag is kept by the setters at run time. Awake, Start, Update
 * and OnDestroy are protected because the engine's lifecycle drives them.
 */
#pragma once
// The level scene's screen-space UI: the six desktop panels, the prompts, the
// victory banner, the edge markers' container, the fading cheat line and the
// version text. Installs itself as the play state's menus while it lives.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/runtime/Singletons.h"
#include "game/play/session/PlayPresentation.h"

namespace qm {

class CanvasGroup;
class EffectSoundBank;
class GameObject;
class Text;
class Transform;

// IGameMenus is what gets installed for the play code; members without override, such as
// ShowCheatText, are reachable only through UI itself.
class UI final : public SingletonBehaviour<UI>, public IGameMenus {
    QM_OBJECT(UI, SingletonBehaviour<UI>)
public:
    void SetMainMenuVisible(bool isVisible) override;
    void SetLocalPlayMenuVisible(bool isVisible) override;
    void SetRemotePlayMenuVisible(bool isVisible) override;
    void SetHowToPlayScreenVisible(bool isVisible) override;
    void SetPauseMenuVisible(bool isVisible) override;
    void SetSettingsMenuVisible(bool isVisible) override;
    void PlayMenuOpenSound() override;
    void PlayMenuCloseSound() override;
    void ShowVictoryBanner() override;
    void HideVictoryBanner() override;
    void SetJoinPromptVisible(bool visible) override;
    void SetStartPromptVisible(bool visible) override;
    void SetRestartPromptVisible(bool visible) override;
    void SetVersionTextVisible(bool visible) override;
    void SetSplitScreenDividerVisible(bool visible) override;
    void ClearSelection() override;

    void ShowCheatText(const std::string& cheatText);
    // A stored request: UI keeps the value but does not act on it or reset it, so whoever sets it
    // must also clear it.
    void SetClearAllEdgeMarkers(bool value) { _clearAllEdgeMarkers = value; }
    bool ClearAllEdgeMarkers() const { return _clearAllEdgeMarkers; }
    // Stays true while the settings menu covers the pause menu, so it tells whether the pause is
    // in force, not whether its panel is on screen.
    bool WasPauseMenuVisible() const { return _wasPauseMenuVisible; }
    // True when any of the six panels takes input.
    bool IsAnyPanelInteractable() const;

    // These getters hand out non-owning pointers, null when the reference is unassigned.
    Text* VersionNumberText() const { return _versionNumberText.Get(); }
    GameObject* SplitScreenDivider() const { return _splitScreenDivider.Get(); }
    GameObject* JoinPrompt() const { return _joinPrompt.Get(); }
    GameObject* StartPrompt() const { return _startPrompt.Get(); }
    GameObject* RestartPrompt() const { return _restartPrompt.Get(); }
    Text* CheatText() const { return _cheatText.Get(); }
    Transform* EdgeMarkerContainer() const { return _edgeMarkerContainer.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void SetPanelVisible(CanvasGroup* panel, GameObject* firstSelection, bool isVisible);

    // Active while the pause menu is open and switched off by SetMainMenuVisible.
    Ref<GameObject> _guard;
    Ref<CanvasGroup> _mainMenu;
    Ref<CanvasGroup> _localPlayMenu;
    Ref<CanvasGroup> _remotePlayMenu;
    Ref<CanvasGroup> _howToPlayScreen;
    Ref<CanvasGroup> _pauseMenu;
    Ref<CanvasGroup> _settingsMenu;
    // The control that receives the selection when the matching panel is shown.
    Ref<GameObject> _mainMenuFirstSelection;
    Ref<GameObject> _localPlayMenuFirstSelection;
    Ref<GameObject> _remotePlayMenuFirstSelection;
    Ref<GameObject> _howToPlayScreenFirstSelection;
    Ref<GameObject> _pauseMenuFirstSelection;
    Ref<GameObject> _settingsMenuFirstSelection;
    Ref<GameObject> _victoryBanner;
    Ref<Transform> _edgeMarkerContainer;
    Ref<Text> _cheatText;
    Ref<GameObject> _splitScreenDivider;
    Ref<EffectSoundBank> _menuOpenSound;
    Ref<EffectSoundBank> _menuCloseSound;
    Ref<GameObject> _joinPrompt;
    Ref<GameObject> _startPrompt;
    Ref<GameObject> _restartPrompt;
    Ref<Text> _versionNumberText;
    // Written only by SetPauseMenuVisible; hiding the pause panel by any other route leaves it
    // unchanged.
    bool _wasPauseMenuVisible = false;
    bool _clearAllEdgeMarkers = false;
    bool _tutorialPromptsDisabled = false;
};

}  // namespace qm
