#pragma once
// A camera looks along its transform's +z. worldToCameraMatrix flips z, so
// camera space is right-handed and projectionMatrix is the GL one; depth
// values in screen points are world units in front of the camera.
// Screen points are pixels, origin bottom-left; viewport points are 0..1
// across the camera's own rect. Cameras draw in ascending depth.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace qm {

class Camera : public Behaviour {
    QM_OBJECT(Camera, Behaviour)
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main();
    // Enabled cameras in active objects, in depth order (ties: creation order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The camera drawing now (inside its render events), else null.
    static Camera* current();

    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool value) { _orthographic = value; }
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float value) { _orthographicSize = value; }
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float value) { _fieldOfView = value; }
    float nearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float value) { _nearClipPlane = value; }
    float farClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float value) { _farClipPlane = value; }
    // Width / height of the pixel rect unless set; ResetAspect goes back.
    float aspect() const;
    void SetAspect(float value) { _aspectOverride = value; }
    void ResetAspect() { _aspectOverride = 0.0f; }
    // Normalised viewport rect.
    const Rect& rect() const { return _rect; }
    void SetRect(const Rect& value) { _rect = value; }
    // The rect in pixels of the target (clamped to it).
    Rect pixelRect() const;
    void SetPixelRect(const Rect& value);
    int pixelWidth() const;
    int pixelHeight() const;
    float depth() const { return _depth; }
    void SetDepth(float value) { _depth = value; }
    int32_t cullingMask() const { return _cullingMask; }
    void SetCullingMask(int32_t value) { _cullingMask = value; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags value) { _clearFlags = value; }
    const Color& backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& value) { _backgroundColor = value; }
    RenderTexture* targetTexture() const { return _targetTexture.Get(); }
    void SetTargetTexture(RenderTexture* value) { _targetTexture = value; }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // Size of the target in pixels: the target texture, else the screen.
    int targetWidth() const;
    int targetHeight() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _orthographic = true;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    float _aspectOverride = 0.0f;
    Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    int32_t _cullingMask = -1;
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    Ref<RenderTexture> _targetTexture;
    uint64_t _order = 0;
};

}  // namespace qm
