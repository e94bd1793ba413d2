#pragma once
// Helpers on transforms: per-axis edits, a reset, translation-rotation-scale
// records and matrices, moving a parent without its children, hierarchy
// queries and offsets along the object's own axes. Main thread only.
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/math/Cardinal.h"
#include "framework/math/TRS.h"

namespace qm {

class TransformExtensions {
public:
    static void AddX(Transform* t, float amount);
    static void AddY(Transform* t, float amount);
    static void AddZ(Transform* t, float amount);
    static void SetX(Transform* t, float value);
    static void SetY(Transform* t, float value);
    static void SetZ(Transform* t, float value);
    static void SetLocalX(Transform* t, float value);
    static void SetLocalY(Transform* t, float value);
    static void SetLocalZ(Transform* t, float value);
    static void SetScaleX(Transform* t, float value);
    static void SetScaleY(Transform* t, float value);
    static void SetScaleZ(Transform* t, float value);
    static void SetScale(Transform* t, float value);
    // World scale = scale (with an unrotated hierarchy); a zero world scale
    // component gives an infinite or NaN local one.
    static void SetLossyScale(Transform* t, const Vector3& scale);
    // Zero local position, identity local rotation, unit local scale.
    static void Reset(Transform* t);

    // World position and rotation, local scale.
    static void SetTRS(Transform* t, const Matrix4x4& matrix);
    static void SetLocalTRS(Transform* t, const Matrix4x4& matrix);
    static void SetTRS(Transform* t, const TRS& trs);
    static void SetLocalTRS(Transform* t, const TRS& trs);
    // position += P; rotation = rotation * R; scale = scale * S per component.
    static void ApplyTransformation(Transform* t, const TRS& trs);
    static void ApplyLocalTransformation(Transform* t, const TRS& trs);
    static void ApplyTransformation(Transform* t, const Matrix4x4& matrix);
    static void ApplyLocalTransformation(Transform* t, const Matrix4x4& matrix);
    // World position, rotation and lossy scale.
    static Matrix4x4 GetTRSMatrix(const Transform* t);
    static Matrix4x4 GetLocalTRSMatrix(const Transform* t);

    // Where the child would be if the parent had the given pose. Both forms
    // give the same answer: the matrix form returns the child's world matrix
    // at that pose (the split of which the out form returns).
    static void CalculateChildTransformation(const Transform* parentTransform, const Transform* childTransform,
                                             const Vector3& parentPosition, const Quaternion& parentRotation,
                                             const Vector3& parentScale, Vector3& childPosition,
                                             Quaternion& childRotation, Vector3& childScale);
    static Matrix4x4 CalculateChildTransformation(const Transform* parentTransform, const Transform* childTransform,
                                                  const Vector3& parentPosition, const Quaternion& parentRotation,
                                                  const Vector3& parentScale);
    // With dontChangeChildren the direct children keep their world rotations,
    // and their world positions when the rotation does not change.
    static void SetPositionAndRotation(Transform* t, const Vector3& position, const Quaternion& rotation,
                                       bool dontChangeChildren);

    static int GetDepth(const Transform* t);
    static std::vector<Transform*> GetChildren(const Transform* t, bool includeRoot = false,
                                               bool includeDeeperChildren = false);
    static void ForEachChild(const Transform* t, const std::function<void(Transform*)>& action,
                             bool includeRoot = false, bool includeDeeperChildren = false);
    // Deferred destroy of every direct child's object.
    static void DestroyChildren(const Transform* t);
    // Itself, else a direct child, else the first match below each child in
    // order; exact, case-sensitive names.
    static Transform* FindInChildren(Transform* t, std::string_view name);
    static constexpr float DEFAULT_TOLERANCE = std::numeric_limits<float>::denorm_min();
    static bool IsUniformlyScaled(const Transform* t, float tolerance = DEFAULT_TOLERANCE);
    static Transform* GetFirstUniformlyScaledParent(Transform* t, float tolerance = DEFAULT_TOLERANCE);
    // ArgumentOutOfRangeException naming "axis" outside X, Y, Z.
    static Vector3 GetDirection(const Transform* t, CartesianAxis axis);
    // World position + right * x + up * y + forward * z (scale not applied).
    static Vector3 TransformOffset(const Transform* t, const Vector3& point);
    static Vector3 TransformOffset(const Transform* t, float x, float y, float z);
};

}  // namespace qm
