#pragma once
// One team: its coffin, the corpse in it, its two pallbearers (left first)
// and its camera, with its checkpoint progress and its tutorial prompts.
// Reads of a member that is gone give null, never a stale object.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "game/play/teams/TutorialPrompt.h"

namespace qm {

class CameraController;
class Coffin;
class Corpse;
class Pallbearer;

class Team final : public ScriptBehaviour {
    QM_OBJECT(Team, ScriptBehaviour)
public:
    void Setup(int teamIndex, CameraController* cameraController, Coffin* coffin, bool hasStartedAtCheckpoint);
    void AddPallbearer(Pallbearer* pallbearer);
    void RemovePallbearer(Pallbearer* pallbearer);
    void SetOtherTeam(Team* team) { _otherTeam = team; }
    // Outside team mode none; else the rival, found once among the manager's teams.
    Team* GetOtherTeam();
    // True when every pallbearer has a player (a team without pallbearers is full).
    bool IsTeamFull() const;
    void SetCurrentCheckpointIndex(int index) { _currentCheckpointIndex = index; }
    void ResetCurrentCheckpointIndex() { _currentCheckpointIndex = -1; }
    void SetIsBeingRespawned(bool value) { _isBeingRespawned = value; }

    void ShowTutorialPrompt(TutorialPromptType type);
    void HideTutorialPrompt(TutorialPromptType type);
    void HideAllTutorialPrompts();
    void SetTutorialPromptsDisabled(bool disabled);
    // Every prompt under the coffin and the pallbearers, inactive ones too.
    void FindTutorialPrompts();

    int TeamIndex() const { return _teamIndex; }
    const std::vector<Ref<Pallbearer>>& Pallbearers() const { return _pallbearers; }
    CameraController* GetCameraController() const { return _cameraController.Get(); }
    Coffin* GetCoffin() const { return _coffin.Get(); }
    // The coffin's corpse, or null.
    Corpse* GetCorpse() const;
    int CurrentCheckpointIndex() const { return _currentCheckpointIndex; }
    bool IsBeingRespawned() const { return _isBeingRespawned; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int _teamIndex = 0;
    Ref<Team> _otherTeam;
    std::vector<Ref<Pallbearer>> _pallbearers;
    Ref<CameraController> _cameraController;
    Ref<Coffin> _coffin;
    int _currentCheckpointIndex = -1;
    bool _isBeingRespawned = false;
    std::vector<Ref<TutorialPrompt>> _tutorialPrompts;
    bool _tutorialPromptsDisabled = false;
};

}  // namespace qm
