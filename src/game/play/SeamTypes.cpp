/*
 * Registers Mourner and WaterVolume as abstract types with an empty namespace.
 */
#include "game/play/hazards/Mourner.h"
#include "game/play/water/WaterVolume.h"

namespace qm {

QM_REGISTER(Mourner) { t.Name("Mourner").Namespace("").Abstract(); }
QM_REGISTER(WaterVolume) { t.Name("WaterVolume").Namespace("").Abstract(); }

}  // namespace qm
