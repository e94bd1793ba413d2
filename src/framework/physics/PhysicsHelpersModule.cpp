#include "engine/physics/Physics.h"
#include "engine/reflect/Module.h"
#include "framework/math/MathUtils.h"
#include "framework/physics/PhysicsUtils.h"

QM_MODULE(framework_physics) {
    PhysicsUtils::InstallShapeQueries();
    // The ballistics forms without a gravity argument read the engine's.
    MathUtils::SetGravitySource([] { return Physics::gravity(); });
}
