#pragma once
// Base of every trigger volume that reacts to pallbearers. An entry is
// accepted when the pallbearer passes the team filter and, by the filter
// type, its team (OncePerTeam) or itself (OncePerPlayer) has not triggered it
// before; an accepted entry is recorded in both lists (which only grow) and
// runs TriggerEnterAction. Every exit of a pallbearer that passes the team
// filter runs TriggerExitAction. The team-2 copy of a trigger reacts to team
// index 1 only.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/reflect/TypeMacros.h"
#include "game/play/teams/IDuplicatedObject.h"

namespace qm {

class Collider;
class Pallbearer;
class Team;

enum class TriggerEnterFilterType { OncePerTeam = 0, OncePerPlayer = 1 };
QM_DECLARE_ENUM(TriggerEnterFilterType)

class PlayerTrigger : public ScriptBehaviour, public PhysicsMessages, public IDuplicatedObject {
    QM_OBJECT(PlayerTrigger, ScriptBehaviour)
public:
    void OnDuplicate() override { _teamIndexFilter = 1; }
    void SetTeamIndexFilter(int teamIndex) { _teamIndexFilter = teamIndex; }
    void SetTriggerEnterFilterType(TriggerEnterFilterType type) { _triggerEnterFilterType = type; }
    void SetDisableOnTrigger(bool value) { _disableOnTrigger = value; }

    int TeamIndexFilter() const { return _teamIndexFilter; }
    const std::vector<Ref<Team>>& AffectedTeams() const { return _affectedTeams; }
    const std::vector<Ref<Pallbearer>>& AffectedPlayers() const { return _affectedPlayers; }

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

protected:
    // Registers with the level; overrides call the base first.
    void Start() override;
    void OnDestroy() override;
    virtual void TriggerEnterAction(Pallbearer* pallbearer) { (void)pallbearer; }
    virtual void TriggerExitAction(Pallbearer* pallbearer) { (void)pallbearer; }

private:
    bool PassesTeamFilter(const Pallbearer* pallbearer) const;

    TriggerEnterFilterType _triggerEnterFilterType = TriggerEnterFilterType::OncePerTeam;
    int _teamIndexFilter = -1;
    bool _disableOnTrigger = false;
    std::vector<Ref<Team>> _affectedTeams;
    std::vector<Ref<Pallbearer>> _affectedPlayers;
};

}  // namespace qm
