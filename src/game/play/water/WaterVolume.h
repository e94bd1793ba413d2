#pragma once
// A water body of the level; the level keeps the ones it finds at start. The
// water issue implements it.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class WaterVolume : public ScriptBehaviour {
    QM_OBJECT(WaterVolume, ScriptBehaviour)
protected:
    WaterVolume() = default;
};

}  // namespace qm
