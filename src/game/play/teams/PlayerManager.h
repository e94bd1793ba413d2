#pragma once
// The players of a level scene, the team side: builds the teams whenever a
// playing mode is applied (the coffin at the restart checkpoint unless the
// difficulty is Hard, the corpse, two pallbearers), starts the game for all
// of them, rebuilds a team in place in team mode, and keeps the list of
// pallbearers, the restart checkpoint that survives reloads and the shuffled
// pallbearer faces.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "framework/runtime/Singletons.h"
#include "game/play/session/GameModes.h"

namespace qm {

class Coffin;
class EffectSoundBank;
class InputDevice;
class PlayerInput;
class Pallbearer;
class SharedPlayerDevice;
class Team;

class PlayerManager final : public SingletonBehaviour<PlayerManager> {
    QM_OBJECT(PlayerManager, SingletonBehaviour<PlayerManager>)
public:
    // -1: the level start. Places the teams of the next level load.
    static inline int RestartCheckpointIndex = -1;
    // A random order of the face indices 0..4.
    static inline std::vector<int> PallbearerFaceAssignments;

    // Registration phase: restart at the level start, new faces.
    static void Init();
    static void RandomizePallbearerFaces();

    void OnGameModeSelected(GameMode mode);
    void CreateTeams();
    // Null when the scene has no coffin to build a team around.
    Team* CreateTeam(int teamIndex, bool isRaceMode = false);
    void DestroyTeams();
    void SetupTeamsForTeamMode();
    void ClearAllPlayerInput();
    void DestroySharedPlayerDevices();

    void RegisterTeam(Team* team);
    void DeregisterTeam(Team* team);
    void RegisterPallbearer(Pallbearer* pallbearer);
    void DeregisterPallbearer(Pallbearer* pallbearer);

    void StartGame();
    void StartForMobile();
    // Rebuilds the team once, however often it is asked while the rebuild runs.
    void DestroyAndRespawnTeamInTeamMode(Team* team);
    void ResetIdleTimer() { _resetGameTimer = 0.0f; }
    // The joining side: devices ask for seats before the level starts.
    void UpdateLocalJoining();
    // A device asks for the left or right seat of the first team not full.
    void TryJoinPlayer(const InputDevice* device, bool rightSide);
    // The connected devices of exactly this device's kind.
    static int GetDeviceTypeCount(const InputDevice* device);
    void ShowAutoJoinPrompts();
    bool IsEveryoneReadyToStart() const;
    void OnPlayerJoined(PlayerInput* playerInput);
    void OnAnyInputRegistered() { _resetGameTimer = 0.0f; }
    const std::vector<Ref<SharedPlayerDevice>>& SharedPlayerDevices() const { return _sharedPlayerDevices; }
    void SetSharedPlayerDeviceTemplate(SharedPlayerDevice* seat);
    void SetResetGameTime(float seconds) { _resetGameTime = seconds; }
    float ResetGameTimer() const { return _resetGameTimer; }
    // Seconds of game time a start waits after the last join.
    static constexpr float START_DELAY_AFTER_JOIN = 0.3f;
    static constexpr float AUTO_JOIN_PROMPT_DELAY = 0.15f;
    static constexpr KeyCode RELOAD_KEY = KeyCode::Backspace;

    // Seconds during which no join is read (the press that left a menu does not also join).
    void SetJoinCooldown(float seconds) { _joinCooldown = seconds; }
    float JoinCooldown() const { return _joinCooldown; }

    static float GetAveragedPallbearerHeight(Team* team);
    static float GetAveragedPallbearerSpeedBoost(Team* team);
    float GetFurthestPallbearerXPosition() const;

    const std::vector<Ref<Team>>& Teams() const { return _teams; }
    const std::vector<Ref<Pallbearer>>& AllPallbearers() const { return _allPallbearers; }
    void SetTemplates(Team* team, Pallbearer* pallbearer, Coffin* coffin);

    EngineEvent<Team*> OnTeamRespawned;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    Routine RespawnTeamRoutine(Ref<Team> team);
    Routine AutoJoinPromptsRoutine();
    // Hands every seat's remembered sides to the team's new pallbearers.
    void GiveSeatsTheirPallbearers(Team* team);
    // The coffin's place for a team at the checkpoint: on the ground under it
    // at the coffin's starting height.
    static Vector3 CoffinPositionAt(const Vector3& spawnPosition, float startingHeightFromGround);
    // The checkpoint spawn position a team at this index restarts at, unless Hard.
    bool RestartPosition(int checkpointIndex, Vector3& position) const;
    void SpawnPallbearers(Team* team, Coffin* coffin);

    bool _showDebugInfo = false;
    Ref<Team> _teamPrefab;
    Ref<Pallbearer> _pallbearerPrefab;
    Ref<Coffin> _coffinPrefab;
    Ref<SharedPlayerDevice> _sharedPlayerDevicePrefab;
    Ref<EffectSoundBank> _playerJoinSound;
    float _resetGameTime = 0.0f;
    std::vector<Ref<SharedPlayerDevice>> _sharedPlayerDevices;
    std::vector<Ref<Team>> _teams;
    std::vector<Ref<Pallbearer>> _allPallbearers;
    float _resetGameTimer = 0.0f;
    float _joinCooldown = 0.0f;
    float _lastJoinTime = -1000.0f;
    uint64_t _joinedListener = 0;
};

}  // namespace qm
