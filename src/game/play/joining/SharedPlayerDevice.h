#pragma once
// A player's device seat, which outlives scene loads; as the teams call it.
// The joining issue implements it.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class Pallbearer;

class SharedPlayerDevice : public MonoBehaviour {
    QM_OBJECT(SharedPlayerDevice, MonoBehaviour)
public:
    // The side (0 left, 1 right) of the pallbearer this seat drove last, or -1;
    // kept when that pallbearer goes with its scene.
    virtual int PallbearerSide() const = 0;
    virtual void AssignPallbearer(Pallbearer* pallbearer) = 0;
    virtual void OnGameStarted() = 0;
};

}  // namespace qm
