#pragma once
// A launch record: how long and how strongly a pallbearer is pushed along.
#include "engine/reflect/TypeMacros.h"
#include "engine/reflect/Type.h"

namespace qm {

struct VelocityBoostData {
    QM_TYPE(VelocityBoostData, ::qm::NoBase)
    float Duration = 0.0f;      // seconds
    float BoostAmount = 0.0f;   // units per second
    bool Accelerate = false;
};

}  // namespace qm
