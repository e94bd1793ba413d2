#pragma once
// Swaps the physics material of a coffin collider that enters or leaves.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsMessages.h"

namespace qm {

class ChangeCoffinMaterialTrigger final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(ChangeCoffinMaterialTrigger, ScriptBehaviour)
public:
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    Ref<PhysicMaterial> _onEntryPhysicsMaterial;
    Ref<PhysicMaterial> _onExitPhysicsMaterial;
};

}  // namespace qm
