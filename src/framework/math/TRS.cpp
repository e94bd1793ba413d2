/*
 * Registers the record for reflection, builds its matrix and applies it to separate transform
 * parts.
 */
#include "framework/math/TRS.h"

namespace qm {

QM_REGISTER(TRS) {
    t.Name("TRS").Namespace("").ValueType()
        .Field<&TRS::Position>("Position")
        .Field<&TRS::Rotation>("Rotation")
        .Field<&TRS::Scale>("Scale");
}

Matrix4x4 TRS::Matrix() const { return Matrix4x4::TRS(Position, Rotation, Scale); }

void TRS::Apply(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    // The incoming rotation and scale do not affect the added offset.
    position += Position;
    rotation = rotation * Rotation;
    scale = Vector3::Scale(scale, Scale);
}

}  // namespace qm
