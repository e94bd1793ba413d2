#pragma once
// The persistent play state of the program: game mode, difficulty, team
// mode, pause and failure count. Created on first access of Instance() and
// kept across scene loads.
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/runtime/Singletons.h"
#include "game/play/session/GameModes.h"

namespace qm {

class GameObject;

class GameManager final : public AutoSingletonBehaviour<GameManager> {
    QM_OBJECT(GameManager, AutoSingletonBehaviour<GameManager>)
public:
    static constexpr bool IsDemoBuild = true;

    static constexpr const char* ACHIEVEMENT_COMPLETE_LEVEL = "COMPLETE_LEVEL";
    static constexpr const char* ACHIEVEMENT_COMPLETE_LEVEL_FIRST_TRY = "COMPLETE_LEVEL_FIRST_TRY";
    static constexpr const char* ACHIEVEMENT_KEEP_HATS = "KEEP_HATS";
    static constexpr const char* ACHIEVEMENT_FART_ON_DOG = "FART_ON_DOG";
    static constexpr const char* ACHIEVEMENT_OVERSHOOT_GRAVE = "OVERSHOOT_GRAVE";
    static constexpr const char* ACHIEVEMENT_OUTRUN_RAVEN = "OUTRUN_RAVEN";
    static constexpr const char* ACHIEVEMENT_THROW_BODY_OVER_PORTCULLIS = "THROW_BODY_OVER_PORTCULLIS";
    static constexpr const char* ACHIEVEMENT_FLIP_BODY = "FLIP_BODY";
    static constexpr const char* ACHIEVEMENT_THROW_BODY_HIGH = "THROW_BODY_HIGH";

    // Leaving a game (to None) shows the main menu, clears the seats and the
    // failure count and draws new faces; entering one hides the menus; then
    // the mode is stored and the teams are built or destroyed.
    void SetGameMode(qm::GameMode mode);
    // Time scale 0 while paused; the pause menu follows when a UI exists.
    void SetGamePaused(bool paused);
    void SetDifficultyMode(qm::DifficultyMode mode) { _difficultyMode = mode; }
    void SetIsTeamMode(bool value) { _isTeamMode = value; }

    qm::GameMode GameMode() const { return _gameMode; }
    qm::DifficultyMode DifficultyMode() const { return _difficultyMode; }
    bool IsGamePaused() const { return _isGamePaused; }
    int NumFailures() const { return _numFailures; }
    bool IsTeamMode() const { return _isTeamMode; }
    bool IsOnlineMultiplayer() const { return _gameMode == qm::GameMode::OnlineMultiplayer; }
    // The level's failure counts here; it survives the reload.
    void AddFailure() { ++_numFailures; }

    static std::string GetLevelSceneName() { return IsDemoBuild ? "Demo Level" : "Long Level"; }
    static std::string GetDifficultyModeName(qm::DifficultyMode mode);
    static std::string GetDifficultyModeDescription(qm::DifficultyMode mode);
    // The falls a corpse has at the start of a level: three on Easy, one on
    // Normal and Hard (one for any other value), as the descriptions promise.
    static int GetAllowedFalls(qm::DifficultyMode mode) { return mode == qm::DifficultyMode::Easy ? 3 : 1; }
    // Every object the game makes at run time goes through the spawn hook.
    static GameObject* SpawnObject(GameObject* original, const Vector3& position, const Quaternion& rotation);
    static void RenameObject(GameObject* object, const std::string& name);
    static void UnlockStorefrontAchievement(const std::string& identifier);

protected:
    void Start() override;
    void Update() override;

private:
    qm::GameMode _gameMode = qm::GameMode::None;
    qm::DifficultyMode _difficultyMode = qm::DifficultyMode::Normal;
    bool _isGamePaused = false;
    int _numFailures = 0;
    bool _isTeamMode = false;
};

}  // namespace qm
