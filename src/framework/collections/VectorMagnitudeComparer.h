#pragma once
// Orders 3D vectors by their squared length.
#include "engine/math/Vector3.h"
#include "framework/collections/Comparer.h"

namespace qm {

class VectorMagnitudeComparer : public IComparer<Vector3> {
public:
    int Compare(const Vector3& x, const Vector3& y) const override {
        return FloatCompare(x.x * x.x + x.y * x.y + x.z * x.z, y.x * y.x + y.y * y.y + y.z * y.z);
    }
};

}  // namespace qm
