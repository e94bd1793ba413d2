#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "framework/collections/EnumUtils.h"

QM_MODULE(framework_collections) {
    // The length cache must not survive a restart of play.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &EnumUtils::Init, "EnumUtils::Init");
}
