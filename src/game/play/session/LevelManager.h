#pragma once
// Runs one level scene: builds its teams when it starts (by re-applying the
// game mode), starts the level, keeps each team camera at the pallbearers'
// height, judges every ground contact a corpse reports (victory in the
// grave, or the end of the falls), fails and reloads the level after
// FAILURE_RESTART_DELAY (held while paused) and plays the victory routine
// that ends in "Credits Scene".
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/math/FloatRange.h"
#include "framework/runtime/Singletons.h"
#include "game/play/session/GameModes.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundInstance.h"

namespace qm {

class Checkpoint;
class Corpse;
class Mourner;
class PlayerTrigger;
class Team;
class WaterVolume;

class LevelManager final : public SingletonBehaviour<LevelManager> {
    QM_OBJECT(LevelManager, SingletonBehaviour<LevelManager>)
public:
    static constexpr float FAILURE_RESTART_DELAY = 5.0f;
    static constexpr const char* CREDITS_SCENE = "Credits Scene";

    void StartGame();
    // The team's checkpoint index becomes the checkpoint's place in the list
    // (-1 when it is not listed).
    void OnCheckpointEntered(Team* team, Checkpoint* checkpoint);
    void OnCorpseCollidedWithGround(Corpse* corpse);
    void FailLevel(Team* team);
    void RegisterPlayerTrigger(PlayerTrigger* trigger);
    void DeregisterPlayerTrigger(PlayerTrigger* trigger);

    // A ray 1000 units straight down from the position raised by castYOffset,
    // against the Ground layer: the hit's height, or 0 when nothing is hit.
    static float GetGroundHeight(const Vector3& position, float castYOffset);
    // The same ray: degrees between the hit normal and up, or 0.
    static float GetGroundAngle(const Vector3& position, float castYOffset);

    // Index into Checkpoints, or -1 when the index is outside the list.
    int ValidCheckpointIndex(int index) const;
    Checkpoint* GetCheckpoint(int index) const;

    bool HasGameStarted() const { return _hasGameStarted; }
    bool HasGameEnded() const { return _hasGameEnded; }
    const std::vector<Ref<Checkpoint>>& Checkpoints() const { return _checkpoints; }
    void SetCheckpoints(std::vector<Ref<Checkpoint>> checkpoints) { _checkpoints = std::move(checkpoints); }
    const std::vector<Ref<PlayerTrigger>>& PlayerTriggers() const { return _playerTriggers; }
    const std::vector<Ref<WaterVolume>>& WaterVolumes() const { return _waterVolumes; }
    int StartingEditorCheckpointIndex() const { return _startingEditorCheckpointIndex; }
    const std::vector<float>& EditorCheckPoints() const { return _editorCheckPoints; }
    float FailureRestartTimer() const { return _failureRestartTimer; }
    bool IsPlayingVictoryRoutine() const { return _isPlayingVictoryRoutine; }

    EngineEvent<> OnGameStarted;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine CrowdGaspRoutine();
    Routine VictoryRoutine(Ref<Team> team);
    void UpdateCameraHeights();
    void UpdateRestartCountdown();
    void Restart();

    GameMode _editorQuickStartMode = GameMode::None;
    int _startingEditorCheckpointIndex = -1;
    std::vector<float> _editorCheckPoints;
    std::vector<Ref<Checkpoint>> _checkpoints;
    Ref<EffectSoundBank> _failSting;
    Ref<EffectSoundBank> _crowdGaspSound;
    int _crowdGaspCount = 0;
    float _initialCrowdGaspDelay = 0.0f;
    FloatRange _crowdGaspDelayRange{0.0f, 0.0f};
    Ref<EffectSoundBank> _victorySting;
    Ref<EffectSoundBank> _fartSound;
    Ref<EffectSoundBank> _startingAmbienceLoop;
    bool _hasGameStarted = false;
    bool _hasGameEnded = false;
    std::vector<Ref<PlayerTrigger>> _playerTriggers;
    std::vector<Ref<WaterVolume>> _waterVolumes;
    std::vector<Ref<Mourner>> _mourners;
    bool _isPlayingVictoryRoutine = false;
    float _failureRestartTimer = 0.0f;
    SoundHandle<EffectSoundInstance> _startingAmbienceLoopInstance;
};

}  // namespace qm
