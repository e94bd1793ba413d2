/*
 * Decides which physics touches count as a pallbearer's entry or exit and hands those to the
 * virtual TriggerEnterAction and TriggerExitAction. A touch is traced from its collider up to a
 * Pallbearer and tested against the team filter; an entry is also tested against the lists of
 * earlier ones. The trigger is registered with the LevelManager from Start until it is destroyed
 * or switches itself off.
 */
#include "game/play/triggers/PlayerTrigger.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(IDuplicatedObject) { t.Name("IDuplicatedObject").Namespace("").Interface(); }

QM_REGISTER_ENUM(TriggerEnterFilterType) {
    e.Name("TriggerEnterFilterType").Namespace("")
        .Values(QM_ENUMERATORS(TriggerEnterFilterType, OncePerTeam, OncePerPlayer));
}

QM_REGISTER(PlayerTrigger) {
    t.Name("PlayerTrigger").Namespace("").Implements<IDuplicatedObject>()
        .PrivateField<&PlayerTrigger::_triggerEnterFilterType>("_triggerEnterFilterType", SerializeField{})
        .PrivateField<&PlayerTrigger::_teamIndexFilter>("_teamIndexFilter", SerializeField{})
        .PrivateField<&PlayerTrigger::_disableOnTrigger>("_disableOnTrigger", SerializeField{});
}

void PlayerTrigger::Start() {
    if (LevelManager* level = LevelManager::FindInstance()) level->RegisterPlayerTrigger(this);
}

void PlayerTrigger::OnDestroy() {
    // A trigger that switched itself off has deregistered already, so the level can get this call
    // twice for one trigger.
    if (LevelManager* level = LevelManager::Instance()) level->DeregisterPlayerTrigger(this);
}

bool PlayerTrigger::PassesTeamFilter(const Pallbearer* pallbearer) const {
    // A negative index accepts everyone, even a pallbearer without a team; with index 1, team 0
    // and no team are both refused.
    if (_teamIndexFilter < 0) return true;
    const Team* team = pallbearer->GetTeam();
    return team && team->TeamIndex() == _teamIndexFilter;
}

void PlayerTrigger::OnTriggerEnter(Collider* other) {
    Pallbearer* pallbearer = other ? other->GetComponentInParent<Pallbearer>() : nullptr;
    if (!pallbearer || !PassesTeamFilter(pallbearer)) return;
    Team* team = pallbearer->GetTeam();
    auto listed = [](const auto& list, const auto* item) {
        return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.Unchecked() == item; });
    };
    if (_triggerEnterFilterType == TriggerEnterFilterType::OncePerTeam && listed(_affectedTeams, team)) return;
    if (_triggerEnterFilterType == TriggerEnterFilterType::OncePerPlayer && listed(_affectedPlayers, pallbearer)) return;
    // Both lists are written whatever the filter type, so under OncePerPlayer two pallbearers of
    // one team put that team in _affectedTeams twice. Recording comes before the action, so an
    // entry raised from within the action already finds this one listed.
    _affectedTeams.emplace_back(team);
    _affectedPlayers.emplace_back(pallbearer);
    TriggerEnterAction(pallbearer);
    if (!_disableOnTrigger) return;
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    SetEnabled(false);
    if (LevelManager* level = LevelManager::Instance()) level->DeregisterPlayerTrigger(this);
}

void PlayerTrigger::OnTriggerExit(Collider* other) {
    // Switched off by its own entry: the physics ends the touch, which is no exit.
    if (!enabled()) return;
    Pallbearer* pallbearer = other ? other->GetComponentInParent<Pallbearer>() : nullptr;
    if (pallbearer && PassesTeamFilter(pallbearer)) TriggerExitAction(pallbearer);
}

}  // namespace qm
