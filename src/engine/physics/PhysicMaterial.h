#pragma once
// Surface material of colliders: friction and bounciness with their combine
// modes. Bullet has one friction coefficient per contact; it is the combined
// dynamic friction (static friction is kept for the game's data). A data
// asset: ScriptableObject::CreateInstance<PhysicMaterial>() or loaded.
#include "engine/core/ScriptableObject.h"
#include "engine/physics/PhysicMaterialValues.h"

namespace qm {

QM_DECLARE_ENUM(PhysicMaterialCombine)

class PhysicMaterial final : public ScriptableObject {
    QM_OBJECT(PhysicMaterial, ScriptableObject)
public:
    PhysicMaterial() = default;

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    PhysicMaterialValues Values() const;
};

}  // namespace qm
