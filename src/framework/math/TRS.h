#pragma once
// A translation-rotation-scale record.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"

namespace qm {

struct TRS {
    QM_TYPE(TRS, ::qm::NoBase)

    Vector3 Position{0.0f, 0.0f, 0.0f};
    Quaternion Rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 Scale{1.0f, 1.0f, 1.0f};

    TRS() = default;
    TRS(Vector3 position, Quaternion rotation, Vector3 scale)
        : Position(position), Rotation(rotation), Scale(scale) {}

    // Zero position, identity rotation, unit scale.
    static const TRS Identity;

    Vector3 Translation() const { return Position; }
    void SetTranslation(Vector3 value) { Position = value; }

    // Scales by Scale, rotates by Rotation, translates by Position.
    Matrix4x4 Matrix() const;

    // position += Position; rotation = rotation * Rotation; scale *= Scale
    // component-wise.
    void Apply(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    void Get(Vector3& position, Quaternion& rotation, Vector3& scale) const { Apply(position, rotation, scale); }
};

inline const TRS TRS::Identity{};

}  // namespace qm
