#include "engine/physics/PhysicsMessages.h"

#include "engine/physics/PhysicsSystem.h"

namespace qm {

// A new receiver may sit on an object that delivery has seen without one.
PhysicsMessages::PhysicsMessages() { PhysicsSystem::NoteReceiverChange(); }
PhysicsMessages::PhysicsMessages(const PhysicsMessages&) : PhysicsMessages() {}

}  // namespace qm
