#pragma once
// Drawing outside the renderers.
//
// Screen overlays (the UI draws its canvases this way): each frame, while
// RenderPipeline::onOverlay runs (after every camera has drawn) or any time
// earlier in the frame, submit batches with SubmitOverlay. Positions are
// screen pixels, origin bottom-left, y up, z ignored; or, with a camera set,
// world positions seen through that camera's viewport. Batches draw in
// ascending sortKey, ties in submission order, alpha-blended, and are
// dropped once drawn. A null material is the default sprite material; a
// null texture the material's main texture (white when it has none).
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"

namespace qm {

class Camera;

struct OverlayBatch {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;  // triangles
    Ref<Material> material;
    Ref<Texture> texture;
    int32_t sortKey = 0;
    Ref<Camera> camera;             // empty: screen space
};

class Graphics {
public:
    static void SubmitOverlay(OverlayBatch batch);
    // Overlays waiting for this frame's draw.
    static size_t PendingOverlayCount();

    // Draws source over the whole destination (null: the screen) with the
    // material (null: a plain copy); uv = uv * scale + offset.
    static void Blit(Texture* source, RenderTexture* dest, Vector2 scale = {1.0f, 1.0f}, Vector2 offset = {});
    static void Blit(Texture* source, RenderTexture* dest, Material* material);

    // The backend drawing now (the null backend until a window is given).
    static RenderBackend& backend();
};

}  // namespace qm
