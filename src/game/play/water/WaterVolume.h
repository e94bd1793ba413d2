#pragma once
// A water body of the level; the level keeps the ones it finds at start. The
// water issue implements it.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class WaterVolume : public MonoBehaviour {
    QM_OBJECT(WaterVolume, MonoBehaviour)
protected:
    WaterVolume() = default;
};

}  // namespace qm
