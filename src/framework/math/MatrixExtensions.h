#pragma once
// Splitting a translation-rotation-scale matrix into its parts and rebuilding
// it with one part replaced.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm {

class MatrixExtensions {
public:
    static Vector3 GetTranslation(const Matrix4x4& m);
    // LookRotation(column 2, column 1); the all-zero quaternion (not the
    // identity) when either column is shorter than 0.00001.
    static Quaternion GetRotation(const Matrix4x4& m);
    // Lengths of columns 0, 1, 2 over all four rows.
    static Vector3 GetScale(const Matrix4x4& m);
    static void GetTRS(const Matrix4x4& matrix, Vector3& position, Quaternion& rotation, Vector3& scale);
    static Matrix4x4 WithTranslation(const Matrix4x4& TRSMatrix, Vector3 translation);
    static Matrix4x4 WithRotation(const Matrix4x4& TRSMatrix, Quaternion rotation);
    static Matrix4x4 WithScale(const Matrix4x4& TRSMatrix, Vector3 scale);
    // inverse * (point, 1), divided by the resulting w.
    static Vector3 InverseTransformPoint(const Matrix4x4& m, Vector3 point);
    // Debug builds log "Not a valid TRS matrix!" for a matrix the engine does
    // not accept as TRS; release builds do nothing.
    static void CheckValidTRS(const Matrix4x4& matrix);
};

}  // namespace qm
