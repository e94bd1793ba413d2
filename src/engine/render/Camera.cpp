/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and adds or removes the camera from the pipeline's list as it is enabled or disabled.
 * The target size and the normalised rect give pixelRect, which gives the default aspect, which
 * feeds both the projection matrix and HalfExtents. World to screen goes through the matrices,
 * while screen to world uses half extents at a depth, so a change to one path has to be matched in
 * the other. Rects and matrices are not cached but worked out from the current fields on every
 * call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"

namespace qm {

QM_REGISTER_ENUM(CameraClearFlags) {
    // "Color" is registered as a second name for the SolidColor value.
    e.Name("CameraClearFlags")
        .Values(QM_ENUMERATORS(CameraClearFlags, Skybox, SolidColor))
        .Value("Color", CameraClearFlags::SolidColor)
        .Values(QM_ENUMERATORS(CameraClearFlags, Depth, Nothing));
}

QM_REGISTER(Camera) {
    t.Name("Camera")
        .PresentationOnly()
        .PrivateField<&Camera::_orthographic>("orthographic", SerializeField{})
        .PrivateField<&Camera::_orthographicSize>("orthographicSize", SerializeField{})
        .PrivateField<&Camera::_fieldOfView>("fieldOfView", SerializeField{})
        .PrivateField<&Camera::_nearClipPlane>("nearClipPlane", SerializeField{})
        .PrivateField<&Camera::_farClipPlane>("farClipPlane", SerializeField{})
        .PrivateField<&Camera::_rect>("rect", SerializeField{})
        .PrivateField<&Camera::_depth>("depth", SerializeField{})
        .PrivateField<&Camera::_cullingMask>("cullingMask", SerializeField{})
        .PrivateField<&Camera::_clearFlags>("clearFlags", SerializeField{})
        .PrivateField<&Camera::_backgroundColor>("backgroundColor", SerializeField{})
        .PrivateField<&Camera::_targetTexture>("targetTexture", SerializeField{});
}

namespace {

// Half extents of the view at a depth, in camera units.
Vector2 HalfExtents(const Camera& c, float depth) {
    // An orthographic view has the same extents at every depth. In perspective they grow with it:
    // a field of view of 60 at depth 10 gives tan(30°) * 10, about 5.77 high, and with aspect 2
    // about 11.5 wide.
    const float a = c.aspect();
    if (c.orthographic()) return {c.orthographicSize() * a, c.orthographicSize()};
    const float k = Mathf::Tan(c.fieldOfView() * Mathf::Deg2Rad * 0.5f) * depth;
    return {k * a, k};
}

}  // namespace

Camera* Camera::main() {
    // The list is already in draw order, so among several tagged cameras the one with the lowest
    // depth wins.
    const std::vector<Camera*> all = allCameras();
    for (Camera* c : all)
        if (c->gameObject()->CompareTag(MAIN_CAMERA_TAG)) return c;
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderPipeline::cameras())
        if (c->IsAlive() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        return a->_order < b->_order;
    });
    return out;
}

Camera* Camera::current() { return RenderPipeline::currentCamera(); }

void Camera::OnEnable() {
    // The number is taken once and kept, so turning a camera off and on does not change its place
    // among cameras of equal depth.
    if (_order == 0) _order = RenderPipeline::NextOrder();
    RenderPipeline::AddCamera(this);
}

void Camera::OnDisable() { RenderPipeline::RemoveCamera(this); }

int Camera::targetWidth() const {
    RenderTexture* t = targetTexture();
    return t ? t->width() : Screen::width();
}

int Camera::targetHeight() const {
    RenderTexture* t = targetTexture();
    return t ? t->height() : Screen::height();
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // NaN has its own test because std::clamp would pass it through.
    auto c01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    // Clamping the edges, not the width, cuts off the part outside the target: x -0.25 with width
    // 0.5 on an 800 pixel target gives x 0 and width 200.
    const float x0 = c01(_rect.x), x1 = c01(_rect.x + _rect.width);
    const float y0 = c01(_rect.y), y1 = c01(_rect.y + _rect.height);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

void Camera::SetPixelRect(const Rect& value) {
    // A target size of 0 counts as 1 to avoid dividing by zero. The stored rect is not clamped;
    // pixelRect does that when read.
    const float w = static_cast<float>(std::max(targetWidth(), 1)), h = static_cast<float>(std::max(targetHeight(), 1));
    _rect = Rect(value.x / w, value.y / h, value.width / w, value.height / h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    // The 0 left by ResetAspect fails this test and falls through to the rect.
    if (_aspectOverride > 0.0f && std::isfinite(_aspectOverride)) return _aspectOverride;
    const Rect r = pixelRect();
    // An empty rect gives 1, which keeps a zero or infinite aspect out of the projection.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The scale is fixed at one so that a scaled transform does not stretch the view.
    const Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // The size is half the view's height: size 5 with aspect 2 covers -10 to 10 across and -5 to 5
    // up.
    if (_orthographic)
        return Matrix4x4::Ortho(-_orthographicSize * a, _orthographicSize * a, -_orthographicSize, _orthographicSize,
                                _nearClipPlane, _farClipPlane);
    return Matrix4x4::Perspective(_fieldOfView, a, _nearClipPlane, _farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector4 cam = view * Vector4(p.x, p.y, p.z, 1.0f);
    const Vector4 clip = projectionMatrix() * cam;
    // Undoes the z flip of the view matrix, so points behind the camera get a negative depth.
    const float depth = -cam.z;
    // In perspective w is 0 for points level with the camera, which have no place on the viewport;
    // they return 0, 0 with their depth.
    if (clip.w == 0.0f || !std::isfinite(clip.w)) return {0.0f, 0.0f, depth};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, depth};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Vector2 half = HalfExtents(*this, v.z);
    // Maps 0..1 to -1..1, so x 0.75 lies half way from the centre to the right edge. z stays
    // positive because this is the transform's own space, not the flipped camera space.
    const Vector3 local((v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // The z passed in is ignored: rays start on the near plane. Orthographic rays are parallel,
    // while perspective rays run away from the camera's position.
    const Vector3 origin = ViewportToWorldPoint(Vector3(v.x, v.y, _nearClipPlane));
    if (_orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace qm
