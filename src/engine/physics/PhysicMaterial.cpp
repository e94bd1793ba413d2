/*
 * Registers the material and its combine modes for reflection, and copies a material's settings
 * into the plain struct that the physics world works with.
 */
#include "engine/physics/PhysicMaterial.h"

namespace qm {

QM_REGISTER_ENUM(PhysicMaterialCombine) {
    e.Name("PhysicMaterialCombine")
        .Values(QM_ENUMERATORS(PhysicMaterialCombine, Average, Minimum, Multiply, Maximum));
}

QM_REGISTER(PhysicMaterial) {
    t.Name("PhysicMaterial")
        .Namespace("")
        .Field<&PhysicMaterial::dynamicFriction>("dynamicFriction")
        .Field<&PhysicMaterial::staticFriction>("staticFriction")
        .Field<&PhysicMaterial::bounciness>("bounciness")
        .Field<&PhysicMaterial::frictionCombine>("frictionCombine")
        .Field<&PhysicMaterial::bounceCombine>("bounceCombine");
}

// Returns a snapshot: later edits to the asset do not reach a copy already handed out, so it must
// be fetched again.
PhysicMaterialValues PhysicMaterial::Values() const {
    PhysicMaterialValues v;
    v.dynamicFriction = dynamicFriction;
    v.staticFriction = staticFriction;
    v.bounciness = bounciness;
    v.frictionCombine = frictionCombine;
    v.bounceCombine = bounceCombine;
    return v;
}

}  // namespace qm
