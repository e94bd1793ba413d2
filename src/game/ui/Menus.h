#pragma once
// The button handlers of the desktop panels:
//   MainMenu       start, online, remote play, how to play, credits, links, quit
//   LocalPlayMenu  difficulty selector, race-mode checkbox, start
//   PauseMenu      continue, restart, back to the main menu
#include <string>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace qm {

class EffectSoundBank;
class GameObject;
class Text;
class Toggle;

class MainMenu final : public ScriptBehaviour {
    QM_OBJECT(MainMenu, ScriptBehaviour)
public:
    static constexpr const char* STORE_PAGE_URL = "https://quennemarch.example/store";
    static constexpr const char* COMMUNITY_CHAT_URL = "https://quennemarch.example/community";
    static constexpr const char* CREDITS_SCENE_NAME = "Credits Scene";

    void OnStartClicked();
    void OnPlayOnlineClicked();
    void OnRemotePlayClicked();
    void OnHowToPlayClicked();
    void OnCreditsClicked();
    void DeselectAllButtons();
    void OnWishlistButtonClicked();
    void OnDiscordButtonClicked();
    void OnQuitClicked();

protected:
    void Start() override;
};

class LocalPlayMenu final : public ScriptBehaviour {
    QM_OBJECT(LocalPlayMenu, ScriptBehaviour)
public:
    static constexpr float START_JOIN_COOLDOWN = 0.3f;

    void OnStartClicked();
    void CycleDifficultyMode(int direction);
    // The difficulty selector's move: left -1, right +1.
    void OnDifficultyMove(const AxisEventData& e);

protected:
    void Start() override;

private:
    void ShowDifficulty();

    Ref<Toggle> _raceModeCheckbox;
    Ref<GameObject> _raceModeDisabledMessage;
    Ref<Text> _difficultyModeName;
    Ref<Text> _difficultyModeDescription;
    Ref<EffectSoundBank> _difficultySelectorButtonSound;
};

class PauseMenu final : public ScriptBehaviour {
    QM_OBJECT(PauseMenu, ScriptBehaviour)
public:
    void OnContinueClicked();
    void OnRestartClicked();
    void OnBackToMenuClicked();
};

}  // namespace qm
