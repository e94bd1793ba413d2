/*
 * Reads and edits transforms through their getters and setters and holds no state of its own. The
 * single-axis setters read the whole vector, replace one component and write it back. The matrix
 * overloads split their matrix into translation, rotation and scale and hand over to the TRS
 * overloads, which do the writing; the world variants among these still write the local scale.
 * Hierarchy helpers return plain pointers and pass on no ownership.
 */
#include "framework/extensions/TransformExtensions.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/MiscExtensions.h"
#include "framework/math/MatrixExtensions.h"

namespace qm {

namespace {
Transform* Require(Transform* t) {
    if (!t) throw ArgumentNullException("transform");
    return t;
}
const Transform* Require(const Transform* t) {
    if (!t) throw ArgumentNullException("transform");
    return t;
}
// v is a copy, so the caller's vector stays as it was. With((1, 2, 3), 1, 9) gives (1, 9, 3).
Vector3 With(Vector3 v, int axis, float value) {
    v[axis] = value;
    return v;
}
}  // namespace

// In C++17 the object expression of a call is evaluated before its arguments, so Require rejects a
// null t before t->position() is read. The setters below rely on the same order.
void TransformExtensions::AddX(Transform* t, float amount) { Require(t)->SetPosition(t->position() + Vector3(amount, 0, 0)); }
void TransformExtensions::AddY(Transform* t, float amount) { Require(t)->SetPosition(t->position() + Vector3(0, amount, 0)); }
void TransformExtensions::AddZ(Transform* t, float amount) { Require(t)->SetPosition(t->position() + Vector3(0, 0, amount)); }
void TransformExtensions::SetX(Transform* t, float value) { Require(t)->SetPosition(With(t->position(), 0, value)); }
void TransformExtensions::SetY(Transform* t, float value) { Require(t)->SetPosition(With(t->position(), 1, value)); }
void TransformExtensions::SetZ(Transform* t, float value) { Require(t)->SetPosition(With(t->position(), 2, value)); }
void TransformExtensions::SetLocalX(Transform* t, float value) { Require(t)->SetLocalPosition(With(t->localPosition(), 0, value)); }
void TransformExtensions::SetLocalY(Transform* t, float value) { Require(t)->SetLocalPosition(With(t->localPosition(), 1, value)); }
void TransformExtensions::SetLocalZ(Transform* t, float value) { Require(t)->SetLocalPosition(With(t->localPosition(), 2, value)); }
void TransformExtensions::SetScaleX(Transform* t, float value) { Require(t)->SetLocalScale(With(t->localScale(), 0, value)); }
void TransformExtensions::SetScaleY(Transform* t, float value) { Require(t)->SetLocalScale(With(t->localScale(), 1, value)); }
void TransformExtensions::SetScaleZ(Transform* t, float value) { Require(t)->SetLocalScale(With(t->localScale(), 2, value)); }
void TransformExtensions::SetScale(Transform* t, float value) { Require(t)->SetLocalScale(Vector3(value, value, value)); }

void TransformExtensions::SetLossyScale(Transform* t, const Vector3& scale) {
    // Relative to the current world scale, so the result holds whatever the
    // local scale was.
    const Vector3 lossy = Require(t)->lossyScale();
    const Vector3 local = t->localScale();
    // lossy / local is the scale the parents contribute, and this divides it out. With local 2
    // under a parent scale of 3, lossy is 6; asking for 3 gives 3 * 2 / 6 = 1, and 1 under that
    // parent is 3 again.
    t->SetLocalScale(Vector3(scale.x * local.x / lossy.x, scale.y * local.y / lossy.y, scale.z * local.z / lossy.z));
}

void TransformExtensions::Reset(Transform* t) {
    Require(t)->SetLocalPosition(Vector3::zero);
    t->SetLocalRotation(Quaternion::identity);
    t->SetLocalScale(Vector3::one);
}

void TransformExtensions::SetTRS(Transform* t, const Matrix4x4& matrix) {
    SetTRS(t, TRS(MatrixExtensions::GetTranslation(matrix), MatrixExtensions::GetRotation(matrix),
                  MatrixExtensions::GetScale(matrix)));
}

void TransformExtensions::SetLocalTRS(Transform* t, const Matrix4x4& matrix) {
    SetLocalTRS(t, TRS(MatrixExtensions::GetTranslation(matrix), MatrixExtensions::GetRotation(matrix),
                       MatrixExtensions::GetScale(matrix)));
}

void TransformExtensions::SetTRS(Transform* t, const TRS& trs) {
    Require(t)->SetPosition(trs.Position);
    t->SetRotation(trs.Rotation);
    t->SetLocalScale(trs.Scale);
}

void TransformExtensions::SetLocalTRS(Transform* t, const TRS& trs) {
    Require(t)->SetLocalPosition(trs.Position);
    t->SetLocalRotation(trs.Rotation);
    t->SetLocalScale(trs.Scale);
}

// Each part builds on the current value, so repeated calls accumulate: scale 2 with trs.Scale 3
// gives 6, then 18. The translation is added along the world axes, neither turned nor scaled by t;
// the rotation is multiplied on the right and so turns about the object's own axes.
void TransformExtensions::ApplyTransformation(Transform* t, const TRS& trs) {
    Require(t)->SetPosition(t->position() + trs.Position);
    t->SetRotation(t->rotation() * trs.Rotation);
    t->SetLocalScale(Vector3::Scale(t->localScale(), trs.Scale));
}

void TransformExtensions::ApplyLocalTransformation(Transform* t, const TRS& trs) {
    Require(t)->SetLocalPosition(t->localPosition() + trs.Position);
    t->SetLocalRotation(t->localRotation() * trs.Rotation);
    t->SetLocalScale(Vector3::Scale(t->localScale(), trs.Scale));
}

void TransformExtensions::ApplyTransformation(Transform* t, const Matrix4x4& matrix) {
    ApplyTransformation(t, TRS(MatrixExtensions::GetTranslation(matrix), MatrixExtensions::GetRotation(matrix),
                               MatrixExtensions::GetScale(matrix)));
}

void TransformExtensions::ApplyLocalTransformation(Transform* t, const Matrix4x4& matrix) {
    ApplyLocalTransformation(t, TRS(MatrixExtensions::GetTranslation(matrix), MatrixExtensions::GetRotation(matrix),
                                    MatrixExtensions::GetScale(matrix)));
}

// Rotated children of unevenly scaled parents can be sheared, which position, rotation and scale
// cannot express, so the result may then differ from localToWorldMatrix.
Matrix4x4 TransformExtensions::GetTRSMatrix(const Transform* t) {
    return Matrix4x4::TRS(Require(t)->position(), t->rotation(), t->lossyScale());
}

Matrix4x4 TransformExtensions::GetLocalTRSMatrix(const Transform* t) {
    return Matrix4x4::TRS(Require(t)->localPosition(), t->localRotation(), t->localScale());
}

Matrix4x4 TransformExtensions::CalculateChildTransformation(const Transform* parentTransform,
                                                            const Transform* childTransform,
                                                            const Vector3& parentPosition,
                                                            const Quaternion& parentRotation,
                                                            const Vector3& parentScale) {
    // The child's current pose as seen from the parent; the child may sit at any depth.
    // Multiplying the given pose from the left carries it along: without rotation or scale, parent
    // x = 1, child x = 3 and a new parent x = 10 give 12. Neither transform is changed.
    const Matrix4x4 relative =
        Require(parentTransform)->worldToLocalMatrix() * Require(childTransform)->localToWorldMatrix();
    return Matrix4x4::TRS(parentPosition, parentRotation, parentScale) * relative;
}

void TransformExtensions::CalculateChildTransformation(const Transform* parentTransform,
                                                       const Transform* childTransform,
                                                       const Vector3& parentPosition,
                                                       const Quaternion& parentRotation, const Vector3& parentScale,
                                                       Vector3& childPosition, Quaternion& childRotation,
                                                       Vector3& childScale) {
    MatrixExtensions::GetTRS(
        CalculateChildTransformation(parentTransform, childTransform, parentPosition, parentRotation, parentScale),
        childPosition, childRotation, childScale);
}

void TransformExtensions::SetPositionAndRotation(Transform* t, const Vector3& position, const Quaternion& rotation,
                                                 bool dontChangeChildren) {
    if (dontChangeChildren && Require(t)->childCount() > 0) {
        // Children are shifted the opposite way first, since moving the parent carries them along.
        // A parent going from x = 1 to 4 gives offset 3; a child at 5 is set to 2 and the final
        // call brings it back to 5.
        const Vector3 offset = position - t->position();
        // The world rotation that leads from the old one to the new one, so turn * old = new. Each
        // child is turned back by its inverse, which the parent's own turn then cancels.
        const Quaternion turn = rotation * Quaternion::Inverse(t->rotation());
        for (int i = 0; i < t->childCount(); ++i) {
            Transform* child = t->GetChild(i);
            child->SetPosition(child->position() - offset);
            child->SetRotation(Quaternion::Inverse(turn) * child->rotation());
        }
    }
    // Must stay last: offset and turn are measured against the old pose.
    Require(t)->SetPositionAndRotation(position, rotation);
}

int TransformExtensions::GetDepth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = Require(t)->parent(); p; p = p->parent()) ++depth;
    return depth;
}

std::vector<Transform*> TransformExtensions::GetChildren(const Transform* t, bool includeRoot,
                                                         bool includeDeeperChildren) {
    Require(t);
    if (includeDeeperChildren) {
        if (includeRoot) return t->gameObject()->GetComponentsInChildren<Transform>(true);
        return GameObjectExtensions::GetComponentsInChildrenOnly<Transform>(t->gameObject(), true);
    }
    std::vector<Transform*> out;
    // The extra slot is for the root, so the pushes below never reallocate.
    out.reserve(static_cast<size_t>(t->childCount() + 1));
    if (includeRoot) out.push_back(const_cast<Transform*>(t));
    for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i));
    return out;
}

void TransformExtensions::ForEachChild(const Transform* t, const std::function<void(Transform*)>& action,
                                       bool includeRoot, bool includeDeeperChildren) {
    // The list is gathered beforehand, so an action that reparents or reorders children does not
    // disturb the walk.
    for (Transform* c : GetChildren(t, includeRoot, includeDeeperChildren)) action(c);
}

void TransformExtensions::DestroyChildren(const Transform* t) {
    // Counting upwards relies on the destroy being deferred: the child list must keep its length
    // while the loop runs.
    for (int i = 0; i < Require(t)->childCount(); ++i) MiscExtensions::SmartDestroy(t->GetChild(i)->gameObject());
}

Transform* TransformExtensions::FindInChildren(Transform* t, std::string_view name) {
    if (Require(t)->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == name) return t->GetChild(i);
    // Runs only when no direct child matches, then goes depth first: with children A and B, a
    // match far down in A is returned before one directly below B.
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* found = FindInChildren(t->GetChild(i), name)) return found;
    return nullptr;
}

// y and z are each compared with x only, so they may differ from one another by nearly twice the
// tolerance: 1, 1.08, 0.92 passes at 0.1. The comparison is strict: a tolerance of 0 passes
// nothing, and the default, the smallest positive float, passes only equal components.
bool TransformExtensions::IsUniformlyScaled(const Transform* t, float tolerance) {
    const Vector3 s = Require(t)->lossyScale();
    return std::fabs(s.x - s.y) < tolerance && std::fabs(s.x - s.z) < tolerance;
}

// Starts at t itself, so a uniformly scaled t is its own answer; null means nothing up to the root
// qualifies.
Transform* TransformExtensions::GetFirstUniformlyScaledParent(Transform* t, float tolerance) {
    for (Transform* p = Require(t); p; p = p->parent())
        if (IsUniformlyScaled(p, tolerance)) return p;
    return nullptr;
}

// t is checked inside the cases, so an axis outside the enum is reported first even when t is
// null.
Vector3 TransformExtensions::GetDirection(const Transform* t, CartesianAxis axis) {
    switch (axis) {
        case CartesianAxis::X: return Require(t)->right();
        case CartesianAxis::Y: return Require(t)->up();
        case CartesianAxis::Z: return Require(t)->forward();
    }
    throw ArgumentOutOfRangeException("axis", "Not a cartesian axis: " + std::to_string(static_cast<int32_t>(axis)));
}

Vector3 TransformExtensions::TransformOffset(const Transform* t, const Vector3& point) {
    return TransformOffset(t, point.x, point.y, point.z);
}

Vector3 TransformExtensions::TransformOffset(const Transform* t, float x, float y, float z) {
    // x, y and z are lengths along the turned axes: an unrotated object at (1, 2, 3) with offset
    // (0, 0, 5) gives (1, 2, 8), whatever its scale.
    return Require(t)->position() + t->right() * x + t->up() * y + t->forward() * z;
}

}  // namespace qm
