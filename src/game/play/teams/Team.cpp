/*
 * Links a coffin, its corpse, a camera and the pallbearers to one team, and passes prompt requests
 * on to the TutorialPrompt objects below them. Start and OnDestroy enter the team in
 * PlayerManager's list and take it out again, and GetOtherTeam searches that list for the rival.
 * The prompts are collected on first need and then kept, so the coffin and pallbearers should be
 * in place before that.
 */
#include "game/play/teams/Team.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/GameManager.h"
#include "game/play/teams/PlayerManager.h"

namespace qm {

QM_REGISTER(Team) {
    t.Name("Team").Namespace("")
        .PrivateField<&Team::_teamIndex>("_teamIndex")
        .PrivateField<&Team::_currentCheckpointIndex>("_currentCheckpointIndex")
        .PrivateField<&Team::_isBeingRespawned>("_isBeingRespawned")
        .PrivateField<&Team::_tutorialPromptsDisabled>("_tutorialPromptsDisabled");
}

void Team::Start() {
    if (PlayerManager* players = PlayerManager::Instance()) players->RegisterTeam(this);
}

void Team::OnDestroy() {
    if (PlayerManager* players = PlayerManager::Instance()) players->DeregisterTeam(this);
}

// The team's own fields are filled before the coffin and then the camera are told about it, so
// both can already read them during SetTeam. A null coffin or camera is stored and its linking
// skipped; pallbearers are added separately.
void Team::Setup(int teamIndex, CameraController* cameraController, Coffin* coffin, bool hasStartedAtCheckpoint) {
    _teamIndex = teamIndex;
    _cameraController = cameraController;
    _coffin = coffin;
    if (coffin) {
        coffin->SetTeam(this);
        if (Corpse* corpse = coffin->GetCorpse()) corpse->SetCoffin(coffin);
    }
    if (cameraController) cameraController->SetTeam(this, hasStartedAtCheckpoint);
}

void Team::AddPallbearer(Pallbearer* pallbearer) {
    // A pallbearer already listed keeps its place, so repeated adds make no duplicates and the
    // order is that of the first adds.
    for (const Ref<Pallbearer>& p : _pallbearers)
        if (p.Unchecked() == pallbearer) return;
    _pallbearers.emplace_back(pallbearer);
}

void Team::RemovePallbearer(Pallbearer* pallbearer) {
    auto it = std::find_if(_pallbearers.begin(), _pallbearers.end(),
                           [pallbearer](const Ref<Pallbearer>& p) { return p.Unchecked() == pallbearer; });
    if (it != _pallbearers.end()) _pallbearers.erase(it);
}

Team* Team::GetOtherTeam() {
    if (!GameManager::Instance()->IsTeamMode()) return nullptr;
    // The search runs again only while no living rival is remembered.
    if (!_otherTeam)
        if (PlayerManager* players = PlayerManager::Instance())
            for (const Ref<Team>& t : players->Teams())
                if (t && t.Get() != this) _otherTeam = t;
    return _otherTeam.Get();
}

bool Team::IsTeamFull() const {
    for (const Ref<Pallbearer>& p : _pallbearers)
        if (p && !p->HasAssignedPlayer()) return false;
    return true;
}

Corpse* Team::GetCorpse() const {
    Coffin* coffin = _coffin.Get();
    return coffin ? coffin->GetCorpse() : nullptr;
}

void Team::FindTutorialPrompts() {
    _tutorialPrompts.clear();
    auto collect = [this](Component* root) {
        if (!root) return;
        // The true argument matters because a prompt deactivates its own object in Start.
        for (TutorialPrompt* p : root->GetComponentsInChildren<TutorialPrompt>(true)) _tutorialPrompts.emplace_back(p);
    };
    collect(_coffin.Get());
    for (const Ref<Pallbearer>& p : _pallbearers) collect(p.Get());
}

void Team::ShowTutorialPrompt(TutorialPromptType type) {
    if (_tutorialPromptsDisabled) return;
    // Only an empty list triggers a search; pallbearers added after a successful one need another
    // FindTutorialPrompts call.
    if (_tutorialPrompts.empty()) FindTutorialPrompts();
    for (const Ref<TutorialPrompt>& p : _tutorialPrompts)
        if (p && p->PromptType() == type) p->Show();
}

void Team::HideTutorialPrompt(TutorialPromptType type) {
    for (const Ref<TutorialPrompt>& p : _tutorialPrompts)
        if (p && p->PromptType() == type) p->Hide();
}

void Team::HideAllTutorialPrompts() {
    if (_tutorialPrompts.empty()) FindTutorialPrompts();
    for (const Ref<TutorialPrompt>& p : _tutorialPrompts)
        if (p) p->Hide();
}

void Team::SetTutorialPromptsDisabled(bool disabled) {
    // Switching back on shows nothing by itself; it only lets later Show requests through.
    _tutorialPromptsDisabled = disabled;
    if (disabled) HideAllTutorialPrompts();
}

}  // namespace qm
