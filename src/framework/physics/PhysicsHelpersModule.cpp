#include "engine/reflect/Module.h"
#include "framework/physics/PhysicsUtils.h"

QM_MODULE(framework_physics) { PhysicsUtils::InstallShapeQueries(); }
