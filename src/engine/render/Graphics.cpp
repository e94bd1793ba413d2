/*
 * Queues overlay batches for drawing late in the frame and copies textures onto a render texture
 * or the screen. SubmitOverlay appends to one list shared by the whole process; DrawOverlays takes
 * that list, sorts it and draws it, while DropOverlays discards it. Both Blit forms end in
 * BlitImpl, which draws at once instead of queueing. Nothing locks the list, so submitting and
 * drawing belong on one thread.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"

namespace qm {

namespace {

std::vector<OverlayBatch>& Pending() {
    static std::vector<OverlayBatch> v;
    return v;
}

Material* CopyMaterial() {
    static Ref<Material> m;
    if (!m) {
        m = Material::Create(Shader::Find("Hidden/BlitCopy"));
        m->SetName("Hidden/BlitCopy");
    }
    return m.Get();
}

// The null backend has no rasteriser: copy texels on the CPU.
void CpuBlit(Texture* source, RenderTexture* dest, Vector2 scale, Vector2 offset) {
    // Fills the whole destination, sampling the source once per destination texel.
    const int w = dest->width(), h = dest->height();
    auto& px = dest->pixels();
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto* tex = dynamic_cast<Texture2D*>(source);
    auto* rt = dynamic_cast<RenderTexture*>(source);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at texel centres: for w = 4, x = 0 gives 0.125 and x = 3 gives 0.875, before
            // scale and offset.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * scale.x + offset.x;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * scale.y + offset.y;
            // Stays transparent black when the source is an unreadable texture or a render texture
            // without pixels.
            Color32 c(0, 0, 0, 0);
            if (tex && tex->isReadable()) {
                c = Color32(tex->GetPixelBilinear(u, v));
            } else if (rt && !rt->pixels().empty()) {
                // Nearest texel, with coordinates outside 0..1 held at the edge. For a width of 4,
                // u = 0.5 gives 1.5, which lround takes to column 2.
                const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(rt->width() - 1);
                const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(rt->height() - 1);
                c = rt->pixels()[static_cast<size_t>(std::lround(fy)) * static_cast<size_t>(rt->width()) +
                                 static_cast<size_t>(std::lround(fx))];
            }
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
        }
}

void BlitImpl(Texture* source, RenderTexture* dest, Material* material, Vector2 scale, Vector2 offset) {
    RenderBackend& b = Graphics::backend();
    // A missing or destroyed source, or a destroyed destination, makes the blit do nothing; a null
    // destination means the screen.
    if (!source || !source->IsAlive()) return;
    if (dest && !dest->IsAlive()) return;
    // The CPU path covers a plain copy into a render texture. With a material, or onto the screen,
    // even the null backend gets the ordinary draw.
    if (dest && !material && dynamic_cast<NullBackend*>(&b)) {
        CpuBlit(source, dest, scale, offset);
        return;
    }
    b.SetTarget(dest);
    const int w = dest ? dest->width() : render_detail::ScreenWidth();
    const int h = dest ? dest->height() : render_detail::ScreenHeight();
    b.SetViewport(0, 0, w, h);
    Vertex2D v[4];
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        // Corners 0 and 1 become -1 and 1, the full clip-space range. No matrix is set here, so
        // the quad relies on the defaults of DrawCommand.
        v[i].position = Vector3(corners[i].x * 2 - 1, corners[i].y * 2 - 1, 0);
        v[i].uv = Vector2(corners[i].x * scale.x + offset.x, corners[i].y * scale.y + offset.y);
    }
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    DrawCommand c;
    // The command points at arrays on this stack frame, so they are valid only until this function
    // returns.
    c.vertices = v;
    c.vertexCount = 4;
    c.indices = idx;
    c.indexCount = 6;
    c.material = material ? material : CopyMaterial();
    c.texture = source;
    b.Draw(c);
    // Puts back the active render texture, so that later draws don't land in dest.
    b.SetTarget(RenderTexture::active());
}

}  // namespace

void Graphics::SubmitOverlay(OverlayBatch batch) {
    // A batch that could draw nothing is not queued and so doesn't show in PendingOverlayCount.
    if (batch.indices.empty() || batch.vertices.empty()) return;
    Pending().push_back(std::move(batch));
}

size_t Graphics::PendingOverlayCount() { return Pending().size(); }

void Graphics::Blit(Texture* source, RenderTexture* dest, Vector2 scale, Vector2 offset) {
    BlitImpl(source, dest, nullptr, scale, offset);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material) {
    BlitImpl(source, dest, material, {1.0f, 1.0f}, {});
}

RenderBackend& Graphics::backend() { return RenderPipeline::backend(); }

namespace render_detail {

void DropOverlays() { Pending().clear(); }

void DrawOverlays(RenderBackend& backend, int screenWidth, int screenHeight) {
    std::vector<OverlayBatch> batches;
    // The shared list is emptied before drawing starts. A batch submitted while these draw goes
    // into the fresh list and waits for the next call, and the loop below never sees its vector
    // change.
    batches.swap(Pending());
    std::stable_sort(batches.begin(), batches.end(),
                     [](const OverlayBatch& a, const OverlayBatch& b) { return a.sortKey < b.sortKey; });
    // Maps pixels to clip space: on a 1280 wide screen x = 640 lands at 0. The lower bound of 1
    // avoids dividing by zero when the screen has no size.
    const Matrix4x4 screen = Matrix4x4::Ortho(0.0f, static_cast<float>(std::max(screenWidth, 1)), 0.0f,
                                              static_cast<float>(std::max(screenHeight, 1)), -1.0f, 1.0f);
    backend.SetTarget(nullptr);
    for (const OverlayBatch& o : batches) {
        Matrix4x4 vp = screen;
        int32_t cameraId = 0;
        // Unchecked tells that a camera was set, Get whether it still exists. A batch whose camera
        // is gone is skipped, since its world positions would make no sense as screen pixels.
        if (o.camera.Unchecked()) {
            Camera* cam = o.camera.Get();
            if (!cam) continue;
            const Rect r = cam->pixelRect();
            if (r.width < 1 || r.height < 1) continue;
            backend.SetViewport(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
            vp = cam->viewProjectionMatrix();
            cameraId = cam->GetInstanceID();
        } else {
            backend.SetViewport(0, 0, screenWidth, screenHeight);
        }
        // Each batch has its own batcher, flushed before the next turn changes the viewport.
        // Batches are thus not merged, even with equal materials.
        RenderBatcher batcher(backend);
        batcher.SetView(vp, cameraId);
        batcher.SetState(o.material ? o.material.Get() : Material::defaultSpriteMaterial(), o.texture.Get(), nullptr);
        batcher.BeginItem({});
        batcher.AddTriangles(o.vertices.data(), o.vertices.size(), o.indices.data(), o.indices.size());
        batcher.Flush();
    }
    // A camera batch may have left a smaller viewport behind.
    backend.SetViewport(0, 0, screenWidth, screenHeight);
}

int ScreenWidth() { return Screen::width(); }
int ScreenHeight() { return Screen::height(); }

}  // namespace render_detail

}  // namespace qm
