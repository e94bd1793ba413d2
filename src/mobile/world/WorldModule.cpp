/*
 * Registers the module's LAN types with the engine and gives the frame pump its own execution
 * order.
 */
#include "engine/reflect/Module.h"
#include "engine/reflect/TypeMacros.h"
#include "mobile/world/LanAssets.h"
#include "mobile/world/LanFramePump.h"

namespace qm {
QM_REGISTER(LanFramePump) { t.Name("LanFramePump").Namespace("").ExecutionOrder(LanFramePump::ORDER); }
}  // namespace qm

QM_MODULE(mobile_world) { RegisterTypes<LanAssets, LanFramePump>(); }
