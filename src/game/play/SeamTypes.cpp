#include "game/play/hazards/Mourner.h"
#include "game/play/joining/SharedPlayerDevice.h"
#include "game/play/water/WaterVolume.h"

namespace qm {

QM_REGISTER(Mourner) { t.Name("Mourner").Namespace("").Abstract(); }
QM_REGISTER(WaterVolume) { t.Name("WaterVolume").Namespace("").Abstract(); }
QM_REGISTER(SharedPlayerDevice) { t.Name("SharedPlayerDevice").Namespace("").Abstract(); }

}  // namespace qm
