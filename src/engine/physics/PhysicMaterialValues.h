#pragma once
// Material values as the world combines them; free of Bullet's headers so the
// public physics headers can include it.
namespace qm {

enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

struct PhysicMaterialValues {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// Two materials' value under their combine modes; the mode that ranks higher
// (Average < Minimum < Multiply < Maximum) decides.
float CombineMaterialValue(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

}  // namespace qm
