#pragma once
// What the play state asks of the menus, the screen fade and the music. The
// UI, the fade overlay and the music manager sit above the play state: each
// installs itself here while it lives (Install in Awake, Uninstall in
// OnDestroy), and the play state calls whatever is installed.

namespace qm {

class IGameMenus {
public:
    virtual ~IGameMenus() = default;
    virtual void SetMainMenuVisible(bool visible) = 0;
    virtual void SetLocalPlayMenuVisible(bool visible) = 0;
    virtual void SetHowToPlayScreenVisible(bool visible) = 0;
    virtual void SetRemotePlayMenuVisible(bool visible) = 0;
    virtual void SetSettingsMenuVisible(bool visible) = 0;
    virtual void SetPauseMenuVisible(bool visible) = 0;
    virtual void PlayMenuOpenSound() = 0;
    virtual void PlayMenuCloseSound() = 0;
    virtual void ShowVictoryBanner() = 0;
    virtual void HideVictoryBanner() = 0;
    virtual void SetJoinPromptVisible(bool visible) = 0;
    virtual void SetStartPromptVisible(bool visible) = 0;
    virtual void SetRestartPromptVisible(bool visible) = 0;
    virtual void SetVersionTextVisible(bool visible) = 0;
    virtual void SetSplitScreenDividerVisible(bool visible) = 0;
    virtual void ClearSelection() = 0;
};

class IScreenFade {
public:
    virtual ~IScreenFade() = default;
    virtual void CutToBlack() = 0;
};

class IGameMusic {
public:
    virtual ~IGameMusic() = default;
    virtual void OnGameStarted() = 0;
    virtual void FadeMusicOut(float fadeSpeed) = 0;
};

class PlayPresentation {
public:
    PlayPresentation() = delete;
    static IGameMenus* Menus() { return _menus; }
    static IScreenFade* Fade() { return _fade; }
    static IGameMusic* Music() { return _music; }
    static void Install(IGameMenus* menus) { _menus = menus; }
    static void Install(IScreenFade* fade) { _fade = fade; }
    static void Install(IGameMusic* music) { _music = music; }
    // Clears the slot only when it still holds this one.
    static void Uninstall(IGameMenus* menus) { if (_menus == menus) _menus = nullptr; }
    static void Uninstall(IScreenFade* fade) { if (_fade == fade) _fade = nullptr; }
    static void Uninstall(IGameMusic* music) { if (_music == music) _music = nullptr; }

private:
    static inline IGameMenus* _menus = nullptr;
    static inline IScreenFade* _fade = nullptr;
    static inline IGameMusic* _music = nullptr;
};

}  // namespace qm
