/*
 * Registers the networking component types with the engine and hooks MainThread into the frame
 * loop.
 */
#include "engine/netcode/NetworkAnimator.h"
#include "engine/netcode/NetworkObject.h"
#include "engine/netcode/Task.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_netcode) {
    RegisterTypes<NetworkObject, NetworkBehaviour, NetworkAnimator>();
    MainThread::AttachToFrameLoop();
}
