/*
 * Models an oriented box by its centre, rotation and full edge lengths. Point queries go through a
 * local space in which the box spans -1 to 1 on each axis: InverseTransformPoint enters it, the
 * test or clamp happens there, and TransformPoint leads back. Corners and the axis-aligned bounds
 * are derived from the same mapping on each call.
 */
#include "framework/math/Box3.h"

#include "engine/core/Transform.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/MatrixExtensions.h"
#include "framework/math/QuaternionExtensions.h"

namespace qm {

QM_REGISTER(Box3) {
    t.Name("Box3")
        .Namespace("")
        .ValueType()
        .PrivateField<&Box3::_center>("_center", SerializeField{})
        .PrivateField<&Box3::_rotation>("_rotation", SerializeField{})
        .PrivateField<&Box3::_dimensions>("_dimensions", SerializeField{});
}

namespace {

// Into [-1, 1]; NaN (0 / 0 of a flat box) goes to the middle.
float ClampUnit(float f) {
    if (f > 1.0f) return 1.0f;
    if (f < -1.0f) return -1.0f;
    // NaN fails both comparisons above and is unequal to itself, so it ends up as 0.
    return f == f ? f : 0.0f;
}

// The faces count as inside; NaN fails both comparisons and counts as outside.
bool IsUnit(float f) { return f >= -1.0f && f <= 1.0f; }

}  // namespace

Box3::Box3(const Matrix4x4& matrix) { MatrixExtensions::GetTRS(matrix, _center, _rotation, _dimensions); }

// Bounds extents are half sizes, so (1, 2, 3) becomes dimensions (2, 4, 6).
Box3::Box3(const Bounds& bounds) : Box3(bounds.center, Quaternion::identity, bounds.extents * 2.0f) {}

// The result is the space a 1 x 1 x 1 cube centred on the transform's origin takes up under its
// scale.
Box3::Box3(const Transform& transform)
    : Box3(transform.position(), transform.rotation(), transform.lossyScale()) {}

Vector3 Box3::ForwardFacePosition() const { return _center + _rotation * Vector3(0.0f, 0.0f, _dimensions.z * 0.5f); }
Vector3 Box3::BackFacePosition() const { return _center + _rotation * Vector3(0.0f, 0.0f, -_dimensions.z * 0.5f); }
Vector3 Box3::RightFacePosition() const { return _center + _rotation * Vector3(_dimensions.x * 0.5f, 0.0f, 0.0f); }
Vector3 Box3::LeftFacePosition() const { return _center + _rotation * Vector3(-_dimensions.x * 0.5f, 0.0f, 0.0f); }
Vector3 Box3::TopFacePosition() const { return _center + _rotation * Vector3(0.0f, _dimensions.y * 0.5f, 0.0f); }
Vector3 Box3::BottomFacePosition() const { return _center + _rotation * Vector3(0.0f, -_dimensions.y * 0.5f, 0.0f); }

Vector3 Box3::ForwardDirection() const { return QuaternionExtensions::GetForwardVector(_rotation); }
Vector3 Box3::BackDirection() const { return QuaternionExtensions::GetBackVector(_rotation); }
Vector3 Box3::LeftDirection() const { return QuaternionExtensions::GetLeftVector(_rotation); }
Vector3 Box3::RightDirection() const { return QuaternionExtensions::GetRightVector(_rotation); }
Vector3 Box3::UpDirection() const { return QuaternionExtensions::GetUpVector(_rotation); }
Vector3 Box3::DownDirection() const { return QuaternionExtensions::GetDownVector(_rotation); }

std::vector<Vector3> Box3::GetCorners() const {
    // The four bottom corners go round the ring, then the top ones in the same order, so corner i
    // + 4 lies above corner i along the box's own up axis.
    static constexpr float SIGNS[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                                          {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
    std::vector<Vector3> corners;
    corners.reserve(8);
    for (const auto& s : SIGNS) corners.push_back(TransformPoint(Vector3(s[0], s[1], s[2])));
    return corners;
}

Vector3 Box3::TransformPoint(Vector3 localPoint) const {
    return Matrix4x4::TRS(_center, _rotation, Extents()).MultiplyPoint3x4(localPoint);
}

Vector3 Box3::InverseTransformPoint(Vector3 point) const {
    const Vector3 e = Extents();
    // Undoes TransformPoint in reverse order: translation, rotation, then scale. A zero extent
    // makes the division below yield an infinity or NaN, which IsUnit rejects and ClampUnit maps
    // into range.
    const Vector3 local = Quaternion::Inverse(_rotation) * (point - _center);
    return {local.x / e.x, local.y / e.y, local.z / e.z};
}

bool Box3::ContainsPoint(Vector3 point) const {
    const Vector3 local = InverseTransformPoint(point);
    return IsUnit(local.x) && IsUnit(local.y) && IsUnit(local.z);
}

Vector3 Box3::ClosestPoint(Vector3 point) const {
    const Vector3 local = InverseTransformPoint(point);
    // The local axes stay perpendicular in the world, so clamping each one alone finds the nearest
    // point. With centre (10, 0, 0), no rotation and x size 4, the point (15, 0, 0) has local x
    // 2.5, clamped to 1, and gives (12, 0, 0).
    return TransformPoint(Vector3(ClampUnit(local.x), ClampUnit(local.y), ClampUnit(local.z)));
}

void Box3::ApplyTransformation(const Matrix4x4& transformation) {
    // Uses the full dimensions rather than the extents, because the scale read back is stored as
    // dimensions. The product is computed before GetTRS overwrites the fields it was built from.
    MatrixExtensions::GetTRS(transformation * Matrix4x4::TRS(_center, _rotation, _dimensions), _center, _rotation,
                             _dimensions);
}

Bounds Box3::GetBounds() const {
    const std::vector<Vector3> corners = GetCorners();
    // Starts from a real corner, since starting at the origin would stretch the bounds to include
    // it.
    Bounds bounds(corners[0], Vector3::zero);
    for (size_t i = 1; i < corners.size(); ++i) bounds.Encapsulate(corners[i]);
    return bounds;
}

void Box3::OnBeforeSerialize() {
    // A box with a valid rotation is left untouched, even at zero size.
    if (QuaternionExtensions::IsValid(_rotation)) return;
    _rotation = Quaternion::identity;
    // The limit is on the squared length, so it catches sizes below about 0.00001.
    if (_dimensions.sqrMagnitude() < 9.99999944e-11f) _dimensions = Vector3::one;
}

}  // namespace qm
