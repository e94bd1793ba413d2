#pragma once
// What the renderers hand to a backend: batches of vertices (position,
// RGBA8 colour, uv) drawn as indexed triangles with one material and one
// texture. Two backends: GlBackend (OpenGL ES 3.0) and NullBackend (records
// each draw call for tests and the CPU-side benchmarks).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTypes.h"

namespace qm {

class Material;
class PropertySet;
class RenderTexture;
class Texture;

struct Vertex2D {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv;
};

// One object drawn by a call (kept by the null backend).
struct DrawItemInfo {
    int32_t objectId = 0;      // the renderer's game object (0 for overlays)
    std::string_view sprite;   // sprite name (valid during the draw), empty when none
    int32_t sortingLayerID = 0;
    int32_t sortingOrder = 0;
};

struct DrawCommand {
    const Vertex2D* vertices = nullptr;
    uint32_t vertexCount = 0;
    const uint32_t* indices = nullptr;  // triangles, into vertices
    uint32_t indexCount = 0;
    const Material* material = nullptr;       // null: the default sprite material
    const PropertySet* overrides = nullptr;   // a renderer's property block
    Texture* texture = nullptr;               // "_MainTex" for this call; null: the material's
    Matrix4x4 viewProjection = Matrix4x4::identity;
    StencilMode stencil = StencilMode::Off;
    float alphaCutoff = 0.0f;                 // WriteMask: texels at or below it leave no mark
    int32_t cameraId = 0;                     // the camera's instance id (0: screen overlay)
    const DrawItemInfo* items = nullptr;
    uint32_t itemCount = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int vertices = 0;
    int triangles = 0;
    int clears = 0;
    int renderersDrawn = 0;
    int renderersCulled = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // width and height: the screen's pixels this frame.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void EndFrame() = 0;
    // Null target: the screen.
    virtual void SetTarget(RenderTexture* target) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Clears the viewport: colour and/or depth (and stencil with depth).
    virtual void Clear(bool color, bool depth, const Color& value) = 0;
    virtual void Draw(const DrawCommand& command) = 0;
    // Pixels of the current target, bottom row first.
    virtual std::vector<Color32> ReadPixels(int x, int y, int width, int height) = 0;
    // Forgets what it holds for a texture or material that is going away.
    virtual void Forget(const void* resource) { static_cast<void>(resource); }

    RenderStats& stats() { return _stats; }
    const RenderStats& stats() const { return _stats; }
    void ResetStats() { _stats = {}; }

protected:
    RenderStats _stats;
};

}  // namespace qm
