#pragma once
// A camera's view volume: six planes whose normals point into the volume and
// the eight corners of its near and far rectangles. Perspective volumes come
// from the vertical field of view; orthographic ones are the box the camera
// sees (half height = orthographic size at every depth). A default frustum
// has zero planes and contains every point. Immutable after construction.
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace qm {

class Frustum {
public:
    Frustum() = default;
    // Perspective: fieldOfView is the vertical angle in degrees, aspectRatio
    // width / height.
    Frustum(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance, float fieldOfView,
            float aspectRatio);
    // A camera's projection either way: orthographic uses orthographicSize
    // (half the view height) and ignores fieldOfView.
    Frustum(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance, float fieldOfView,
            float aspectRatio, bool orthographic, float orthographicSize);
    static Frustum Orthographic(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
                                float orthographicSize, float aspectRatio);
    // From a camera: its transform's world pose, clip planes, field of view
    // and aspect; an orthographic camera gives its box. A template, so this
    // layer needs no include of the renderer.
    template <class C>
        requires requires(const C& c) {
            c.transform()->position();
            c.orthographicSize();
            c.fieldOfView();
        }
    explicit Frustum(const C& camera)
        : Frustum(camera.transform()->position(), camera.transform()->rotation(), camera.nearClipPlane(),
                  camera.farClipPlane(), camera.fieldOfView(), camera.aspect(), camera.orthographic(),
                  camera.orthographicSize()) {}

    const Plane& FarPlane() const { return _farPlane; }
    const Plane& NearPlane() const { return _nearPlane; }
    const Plane& LeftPlane() const { return _leftPlane; }
    const Plane& RightPlane() const { return _rightPlane; }
    const Plane& TopPlane() const { return _topPlane; }
    const Plane& BottomPlane() const { return _bottomPlane; }
    Vector3 FarTopLeftCorner() const { return _farTopLeftCorner; }
    Vector3 FarTopRightCorner() const { return _farTopRightCorner; }
    Vector3 FarBottomLeftCorner() const { return _farBottomLeftCorner; }
    Vector3 FarBottomRightCorner() const { return _farBottomRightCorner; }
    Vector3 NearTopLeftCorner() const { return _nearTopLeftCorner; }
    Vector3 NearTopRightCorner() const { return _nearTopRightCorner; }
    Vector3 NearBottomLeftCorner() const { return _nearBottomLeftCorner; }
    Vector3 NearBottomRightCorner() const { return _nearBottomRightCorner; }

    // False when signed distance + tolerance < 0 for any plane (left, right,
    // top, bottom, near, far); a positive tolerance admits points that far out.
    bool ContainsPoint(Vector3 point, float tolerance = 0.0f) const;
    // All eight corners inside.
    bool ContainsBounds(const Bounds& bounds, float tolerance = 0.0f) const;
    // Negative inside (depth to the nearest face), positive outside.
    float GetSignedDistanceToPoint(Vector3 point) const;

    // From the near corner toward the far corner of the same edge.
    Ray TopLeftRay() const;
    Ray TopRightRay() const;
    Ray BottomLeftRay() const;
    Ray BottomRightRay() const;

    // The four edge rays against the plane, in the order bottom-left,
    // top-left, bottom-right, top-right; any miss gives false and four zero
    // vectors.
    bool IntersectsPlane(const Plane& plane, Vector3& bottomLeftIntersection, Vector3& topLeftIntersection,
                         Vector3& bottomRightIntersection, Vector3& topRightIntersection) const;

private:
    void Build(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
               float nearHalfHeight, float farHalfHeight, float aspectRatio);

    Plane _farPlane;
    Plane _nearPlane;
    Plane _leftPlane;
    Plane _rightPlane;
    Plane _topPlane;
    Plane _bottomPlane;
    Vector3 _farTopLeftCorner;
    Vector3 _farTopRightCorner;
    Vector3 _farBottomLeftCorner;
    Vector3 _farBottomRightCorner;
    Vector3 _nearTopLeftCorner;
    Vector3 _nearTopRightCorner;
    Vector3 _nearBottomLeftCorner;
    Vector3 _nearBottomRightCorner;
};

}  // namespace qm
