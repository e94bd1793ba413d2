#pragma once
// Destroys its listed objects, then switches its first collider off.
#include <vector>

#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class GameObject;

class DestroyGameObjectsTrigger final : public PlayerTrigger {
    QM_OBJECT(DestroyGameObjectsTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    std::vector<Ref<GameObject>> _gameObjectsToDestroy;
};

}  // namespace qm
