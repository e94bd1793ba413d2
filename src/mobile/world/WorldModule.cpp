#include "engine/reflect/Module.h"
#include "mobile/world/LanAssets.h"

QM_MODULE(mobile_world) { RegisterTypes<LanAssets>(); }
