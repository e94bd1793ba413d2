/*
 * Resolves a pallbearer, which may be null, to the team members or the camera that a trigger acts
 * on.
 */
#include "game/play/triggers/TriggerTargets.h"

#include "game/play/camera/CameraController.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/teams/Team.h"

namespace qm {

std::vector<Pallbearer*> TeamPallbearers(Pallbearer* pallbearer) {
    Team* team = pallbearer ? pallbearer->GetTeam() : nullptr;
    if (!team) return pallbearer ? std::vector<Pallbearer*>{pallbearer} : std::vector<Pallbearer*>{};
    // The result is a separate list, so a caller's loop over it is not disturbed when the team's
    // own list changes.
    std::vector<Pallbearer*> out;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) out.push_back(p.Get());
    return out;
}

CameraController* TeamCamera(Pallbearer* pallbearer) {
    Team* team = pallbearer ? pallbearer->GetTeam() : nullptr;
    return team ? team->GetCameraController() : nullptr;
}

}  // namespace qm
