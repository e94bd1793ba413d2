/*
 * Registers two network behaviours with the reflection system under their type names and gathers
 * them in the network_session module.
 */
#include "engine/reflect/Module.h"
#include "network/session/NetworkSerialization.h"
#include "network/session/OwnerNetworkAnimator.h"

namespace qm {
QM_REGISTER(OwnerNetworkAnimator) { t.Name("OwnerNetworkAnimator"); }
QM_REGISTER(NetworkSerialization::DummyBehaviour) { t.Name("DummyBehaviour"); }
}  // namespace qm

QM_MODULE(network_session) { RegisterTypes<OwnerNetworkAnimator, NetworkSerialization::DummyBehaviour>(); }
