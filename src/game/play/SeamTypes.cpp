#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/hazards/Mourner.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/water/WaterVolume.h"

namespace qm {

QM_REGISTER(Pallbearer) { t.Name("Pallbearer").Namespace("").Abstract(); }
QM_REGISTER(Coffin) { t.Name("Coffin").Namespace("").Abstract(); }
QM_REGISTER(Corpse) { t.Name("Corpse").Namespace("").Abstract(); }
QM_REGISTER(CameraController) { t.Name("CameraController").Namespace("").Abstract(); }
QM_REGISTER(Mourner) { t.Name("Mourner").Namespace("").Abstract(); }
QM_REGISTER(WaterVolume) { t.Name("WaterVolume").Namespace("").Abstract(); }

}  // namespace qm
