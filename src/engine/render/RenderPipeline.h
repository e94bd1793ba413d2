#pragma once
// Draws every frame on EngineHooks::render (joined from the module entry):
// the screen clear, the cameras in depth order (each between its begin- and
// end-camera events), then the screen overlays. Consecutive draws that share material, texture, property block
// and stencil use become one backend draw call.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/RenderBackend.h"

namespace qm {

class Camera;
class GlWindow;
class Material;
class PropertySet;
class Renderer;
class Texture;

class RenderBatcher {
public:
    explicit RenderBatcher(RenderBackend& backend) : _backend(backend) {}
    // A run of draws with this state; a different state flushes the run.
    void SetState(const Material* material, Texture* texture, const PropertySet* overrides,
                  StencilMode stencil = StencilMode::Off, float alphaCutoff = 0.0f);
    // The object the following geometry belongs to (recorded per call).
    void BeginItem(const DrawItemInfo& item);
    // Four vertices (to be filled: bottom-left, top-left, top-right,
    // bottom-right) making two triangles.
    Vertex2D* AddQuad();
    // Triangles with indices into the given vertices.
    void AddTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);
    void Flush();
    void SetView(const Matrix4x4& viewProjection, int32_t cameraId) {
        Flush();
        _viewProjection = viewProjection;
        _cameraId = cameraId;
    }

private:
    RenderBackend& _backend;
    const Material* _material = nullptr;
    Texture* _texture = nullptr;
    const PropertySet* _overrides = nullptr;
    StencilMode _stencil = StencilMode::Off;
    float _alphaCutoff = 0.0f;
    bool _hasState = false;
    Matrix4x4 _viewProjection = Matrix4x4::identity;
    int32_t _cameraId = 0;
    std::vector<Vertex2D> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawItemInfo> _items;
};

class RenderPipeline {
public:
    // Subscribes to the frame loop (idempotent); the module entry calls it.
    static void Install();
    // Draws through GL on the window's context from now on; null goes back
    // to the null backend.
    static void UseWindow(GlWindow* window);
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    static RenderBackend& backend();
    // The colour the whole screen is cleared to (colour and depth) at the
    // start of every frame, before any camera draws; none (the default)
    // leaves the screen to the cameras.
    static void SetScreenClearColor(std::optional<Color> color);
    static std::optional<Color> screenClearColor();

    // One frame: the screen clear, the cameras, then the overlays.
    static void RenderFrame();
    // Draws one camera now (also used by Camera::Render).
    static void RenderCamera(Camera& camera);

    // Raised around each camera's drawing; game code switches renderers
    // forced off or on per camera here.
    static inline EngineEvent<Camera*> beginCameraRendering;
    static inline EngineEvent<Camera*> endCameraRendering;
    // Raised after the cameras, before the overlays are drawn.
    static inline EngineEvent<> onOverlay;

    // What the last frame drew.
    static const RenderStats& lastFrameStats();

    // For the components.
    static void AddRenderer(Renderer* r);
    static void RemoveRenderer(Renderer* r);
    static void AddCamera(Camera* c);
    static void RemoveCamera(Camera* c);
    static const std::vector<Camera*>& cameras();
    static Camera* currentCamera();
    static uint64_t NextOrder();
};

}  // namespace qm
