#pragma once
// In team mode, when the game starts: copies its object for team 2 and tells
// every IDuplicatedObject of the copy. Outside team mode nothing happens.
#include <cstdint>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"

namespace qm {

class IDuplicatedObject;
class LevelManager;

class TeamDuplicateObject final : public ScriptBehaviour {
    QM_OBJECT(TeamDuplicateObject, ScriptBehaviour)
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStarted();

    std::vector<IDuplicatedObject*> _duplicatedObjects;
    Ref<LevelManager> _listenedLevel;
    uint64_t _subscription = 0;
};

}  // namespace qm
