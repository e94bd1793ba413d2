/*
 * Reads a 4x4 matrix by columns: column 3 gives the translation, and columns 0 to 2 give the axes
 * with their scale. The With functions split the matrix with the getters, swap in one part and
 * rebuild it through Matrix4x4::TRS. Shear in the source therefore does not survive, even when the
 * replaced part is unrelated to it.
 */
#include "framework/math/MatrixExtensions.h"

#include "engine/base/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace qm {

namespace {

constexpr float MIN_SQUARED_LENGTH = 9.99999944e-11f;

float ColumnLength(float a, float b, float c, float d) { return Mathf::Sqrt(a * a + b * b + c * c + d * d); }

}  // namespace

Vector3 MatrixExtensions::GetTranslation(const Matrix4x4& m) { return {m.m03, m.m13, m.m23}; }

Quaternion MatrixExtensions::GetRotation(const Matrix4x4& m) {
    const Vector3 forward(m.m02, m.m12, m.m22);
    const Vector3 up(m.m01, m.m11, m.m21);
    if (forward.sqrMagnitude() < MIN_SQUARED_LENGTH || up.sqrMagnitude() < MIN_SQUARED_LENGTH) {
        return Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return Quaternion::LookRotation(forward, up);
}

// Lengths carry no sign, so an axis scaled by -2 reads as 2. Row 3 adds nothing when it is (0, 0,
// 0, 1).
Vector3 MatrixExtensions::GetScale(const Matrix4x4& m) {
    return {ColumnLength(m.m00, m.m10, m.m20, m.m30), ColumnLength(m.m01, m.m11, m.m21, m.m31),
            ColumnLength(m.m02, m.m12, m.m22, m.m32)};
}

void MatrixExtensions::GetTRS(const Matrix4x4& matrix, Vector3& position, Quaternion& rotation, Vector3& scale) {
    position = GetTranslation(matrix);
    rotation = GetRotation(matrix);
    scale = GetScale(matrix);
}

Matrix4x4 MatrixExtensions::WithTranslation(const Matrix4x4& TRSMatrix, Vector3 translation) {
    return Matrix4x4::TRS(translation, GetRotation(TRSMatrix), GetScale(TRSMatrix));
}

Matrix4x4 MatrixExtensions::WithRotation(const Matrix4x4& TRSMatrix, Quaternion rotation) {
    return Matrix4x4::TRS(GetTranslation(TRSMatrix), rotation, GetScale(TRSMatrix));
}

Matrix4x4 MatrixExtensions::WithScale(const Matrix4x4& TRSMatrix, Vector3 scale) {
    return Matrix4x4::TRS(GetTranslation(TRSMatrix), GetRotation(TRSMatrix), scale);
}

Vector3 MatrixExtensions::InverseTransformPoint(const Matrix4x4& m, Vector3 point) {
    const Vector4 p = m.inverse() * Vector4(point.x, point.y, point.z, 1.0f);
    // For a TRS matrix w is 1 and the division changes nothing; it matters when the matrix is
    // projective.
    return Vector3(p.x, p.y, p.z) / p.w;
}

void MatrixExtensions::CheckValidTRS([[maybe_unused]] const Matrix4x4& matrix) {
#ifdef QM_DEBUG_BUILD
    if (!matrix.ValidTRS()) Debug::Log("Not a valid TRS matrix!");
#endif
}

}  // namespace qm
