#pragma once
// Transform: position, rotation and scale of a scene object, and the
// hierarchy. World values are cached and invalidated down the hierarchy when
// a local value or a parent changes.
#include <string_view>
#include <vector>

#include "engine/core/ComponentBase.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm {

enum class Space { World = 0, Self = 1 };
QM_DECLARE_ENUM(Space)

class Transform final : public Component {
    QM_OBJECT(Transform, Component)
public:
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& v);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 forward() const { return rotation() * Vector3::forward; }
    // Turns the transform so its axis points along the direction.
    void SetRight(const Vector3& v) { SetRotation(Quaternion::FromToRotation(Vector3::right, v)); }
    void SetUp(const Vector3& v) { SetRotation(Quaternion::FromToRotation(Vector3::up, v)); }
    void SetForward(const Vector3& v) { SetRotation(Quaternion::LookRotation(v)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent) { SetParent(parent, true); }
    // A parent that is this transform or one of its descendants is refused
    // (logged), as is re-parenting between a template and a scene.
    void SetParent(Transform* parent, bool worldPositionStays);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    // IndexOutOfRangeException for a bad index.
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path "A/B" below this transform.
    Transform* Find(std::string_view path) const;
    // True for the parent itself and every ancestor of this transform.
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();
    bool hasChanged() const { return _hasChanged; }
    void SetHasChanged(bool value) { _hasChanged = value; }

    void OnAfterDeserialize() override { Invalidate(); }

private:
    friend class ObjectModel;
    friend class GameObject;
    Transform() = default;

    void Invalidate();
    void UpdateWorld() const;

    // The hierarchy first: destroying and walking read it beside the component's own fields.
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation = Quaternion::identity;
    Vector3 _localScale = Vector3::one;
    bool _hasChanged = true;

    mutable bool _dirty = true;
    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Matrix4x4 _localToWorld;
};

}  // namespace qm
