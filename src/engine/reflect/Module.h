#pragma once
// A module's one registration entry, in a source file of the module
// (by habit <Name>Module.cpp):
//
//   QM_MODULE(engine_physics) {
//       RegisterTypes<Rigidbody, Collider, ForceMode>();
//       LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &X::Init, "X::Init");
//   }
//
// It lists every type the module registers (QM_REGISTER, QM_REGISTER_ENUM)
// and every load-phase hook it adds. Each executable calls
// RegisterLinkedModules() first thing in main: the build generates it to run
// the entries of the modules it links, bottom up. A type is otherwise
// registered on first use. Running the entries twice changes nothing.
#include "engine/reflect/Type.h"

namespace qm {

template <class... T>
void RegisterTypes() {
    (static_cast<void>(TypeOf<T>()), ...);
}

// Generated per executable (qm_register_modules in cmake/QmModule.cmake).
void RegisterLinkedModules();

}  // namespace qm

#define QM_MODULE(NAME)                 \
    namespace qm {                      \
    void QmRegisterModule_##NAME();     \
    }                                   \
    void qm::QmRegisterModule_##NAME()
