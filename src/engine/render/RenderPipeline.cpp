/*
 * Draws a frame by running each active camera over the registered renderers, then the overlays, on
 * whichever backend is set. RenderFrame steps the particles and resets the counters before
 * RenderCamera culls, sorts and draws for one camera at a time. Renderers write into a
 * RenderBatcher, which gathers triangles while the draw state stays the same and sends them to the
 * backend as one command when it changes. The lists, backend and counters live in one static state
 * that the functions here share, without any locking.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"

namespace qm {

namespace {

// Holds plain pointers to renderers and cameras and owns none of them, so each must be removed
// before it is destroyed.
struct PipelineState {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    std::optional<Color> screenClearColor;
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    Camera* current = nullptr;
    uint64_t order = 0;
    RenderStats last;
    // Renderers already warned about, so that a broken transform logs once and not on every frame.
    std::unordered_set<const Renderer*> nanWarned;
    bool rendering = false;
};

PipelineState& State() {
    static PipelineState s;
    return s;
}

void OnRender() { RenderPipeline::RenderFrame(); }

// Empties what belongs to one run. The backend, the screen clear colour, the last stats and the
// order counter stay as they are.
void OnShutdown() {
    PipelineState& s = State();
    s.renderers.clear();
    s.cameras.clear();
    s.nanWarned.clear();
    render_detail::DropOverlays();
}

// The sum settles the usual case with a single test; the entry by entry check runs only when that
// test fails.
bool Finite(const Matrix4x4& m) {
    // A NaN or infinity anywhere makes the sum NaN or infinite.
    const float sum = m.m00 + m.m10 + m.m20 + m.m30 + m.m01 + m.m11 + m.m21 + m.m31 + m.m02 + m.m12 + m.m22 + m.m32 +
                      m.m03 + m.m13 + m.m23 + m.m33;
    if (std::isfinite(sum)) return true;
    const float all[16] = {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31,
                           m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33};
    // Reached for valid input too: two entries of 3e38 are finite, yet their sum is beyond the
    // float range.
    for (float v : all)
        if (!std::isfinite(v)) return false;
    return true;  // finite values whose sum overflowed
}

// Outside when the box lies wholly beyond one clip plane: for each plane
// (row3 +- row k of the matrix) the box's largest value is below zero.
bool Outside(const Bounds& b, const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& n : planes) {
        const float centre = n.x * b.center.x + n.y * b.center.y + n.z * b.center.z + n.w;
        // The furthest the box extends towards the inner side of the plane. With an identity
        // matrix, r3 - r0 is (-1, 0, 0, 1): a box centred at x = 3 with extent 1 gives -2 + 1 = -1
        // and is outside, while extent 2.5 gives 0.5 and is kept. A box off a corner may pass all
        // six tests, which costs a draw but loses nothing visible.
        const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
        if (centre + reach < 0.0f) return true;
    }
    return false;
}

// The sort keys are copied out once per camera, so comparing two entries needs no calls into the
// renderers.
struct DrawEntry {
    Renderer* renderer;
    int32_t layerValue;
    int32_t order;
    float distance;
    uint64_t creation;
};

}  // namespace

// Batching.

void RenderBatcher::SetState(const Material* material, Texture* texture, const PropertySet* overrides,
                             StencilMode stencil, float alphaCutoff) {
    // An empty block counts as none, so renderers with and without one can share a batch.
    if (overrides && overrides->empty()) overrides = nullptr;
    // Material, texture and overrides are compared by address: two blocks with equal contents
    // still split the batch.
    if (_hasState && material == _material && texture == _texture && overrides == _overrides && stencil == _stencil &&
        alphaCutoff == _alphaCutoff)
        return;
    // The waiting triangles must go out under the old state, before the fields below replace it.
    Flush();
    _material = material;
    _texture = texture;
    _overrides = overrides;
    _stencil = stencil;
    _alphaCutoff = alphaCutoff;
    _hasState = true;
}

// Names the object whose triangles follow. Call it after SetState, whose flush would otherwise
// send or drop the item with the previous batch. Only the last item is compared, so an object that
// comes back after another is listed again.
void RenderBatcher::BeginItem(const DrawItemInfo& item) {
    if (!_items.empty() && _items.back().objectId == item.objectId && _items.back().sprite == item.sprite) return;
    _items.push_back(item);
}

// Returns four vertices for the caller to fill, in order around the quad, since the triangles are
// 0-1-2 and 0-2-3. The pointer holds only until the next add, which may move the vector's storage.
Vertex2D* RenderBatcher::AddQuad() {
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.resize(_vertices.size() + 4);
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), idx, idx + 6);
    return &_vertices[base];
}

void RenderBatcher::AddTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                                 size_t indexCount) {
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    // A triangle with an index out of range is dropped whole.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        // Indices count from the caller's first vertex. With 8 vertices already in the batch,
        // index 2 becomes 10.
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
        _indices.push_back(base + indices[i]);
        _indices.push_back(base + indices[i + 1]);
        _indices.push_back(base + indices[i + 2]);
    }
}

void RenderBatcher::Flush() {
    // Vertices without triangles draw nothing, so they are dropped without a draw call.
    if (_indices.empty()) {
        _vertices.clear();
        _items.clear();
        return;
    }
    // The command points into the batcher's own vectors, which are cleared right after Draw, so a
    // backend must use or copy the data before it returns. The view and camera id are read now,
    // not when the vertices were added.
    DrawCommand c;
    c.vertices = _vertices.data();
    c.vertexCount = static_cast<uint32_t>(_vertices.size());
    c.indices = _indices.data();
    c.indexCount = static_cast<uint32_t>(_indices.size());
    c.material = _material;
    c.overrides = _overrides;
    c.texture = _texture;
    c.viewProjection = _viewProjection;
    c.stencil = _stencil;
    c.alphaCutoff = _alphaCutoff;
    c.cameraId = _cameraId;
    c.items = _items.data();
    c.itemCount = static_cast<uint32_t>(_items.size());
    _backend.Draw(c);
    _vertices.clear();
    _indices.clear();
    _items.clear();
}

// The pipeline.

void RenderPipeline::Install() {
    EngineHooks::render.EnsureSubscribed(&OnRender, EngineHooks::RENDER_PIPELINE_PLACE);
    EngineHooks::shutdown.EnsureSubscribed(&OnShutdown);
}

void RenderPipeline::UseWindow(GlWindow* window) {
    Screen::SetWindow(window);
    if (window)
        SetBackend(std::make_unique<GlBackend>(window));
    else
        SetBackend(std::make_unique<NullBackend>());
}

void RenderPipeline::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Null falls back to a NullBackend, so backend() always has an object to return. The old
    // backend is destroyed here, while RenderFrame and batchers hold plain references to it, so
    // swap only between frames.
    State().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

RenderBackend& RenderPipeline::backend() { return *State().backend; }

void RenderPipeline::SetScreenClearColor(std::optional<Color> color) { State().screenClearColor = color; }

std::optional<Color> RenderPipeline::screenClearColor() { return State().screenClearColor; }

const RenderStats& RenderPipeline::lastFrameStats() { return State().last; }

// The first value is 1, and the count goes on across shutdowns.
uint64_t RenderPipeline::NextOrder() { return ++State().order; }

void RenderPipeline::AddRenderer(Renderer* r) {
    auto& v = State().renderers;
    // A renderer listed twice would be drawn twice by each camera.
    if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}

void RenderPipeline::RemoveRenderer(Renderer* r) {
    PipelineState& s = State();
    std::erase(s.renderers, r);
    // Lets a renderer that is added again, or a new one at the same address, warn afresh.
    s.nanWarned.erase(r);
}

void RenderPipeline::AddCamera(Camera* c) {
    auto& v = State().cameras;
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}

void RenderPipeline::RemoveCamera(Camera* c) { std::erase(State().cameras, c); }

const std::vector<Camera*>& RenderPipeline::cameras() { return State().cameras; }

Camera* RenderPipeline::currentCamera() { return State().current; }

void RenderPipeline::RenderFrame() {
    PipelineState& s = State();
    if (s.rendering) return;  // a camera event asked for a frame inside the frame
    s.rendering = true;
    ParticleSystem::UpdateAll(Time::deltaTime());
    RenderBackend& b = *s.backend;
    b.ResetStats();
    const int w = render_detail::ScreenWidth(), h = render_detail::ScreenHeight();
    b.BeginFrame(w, h);
    if (s.screenClearColor) b.Clear(true, true, *s.screenClearColor);
    // Cleared once per frame, not per camera, so a renderer drawn by any camera ends the frame
    // visible.
    for (Renderer* r : s.renderers) r->MarkVisible(false);
    // A copy, so camera events may switch cameras on or off while the loop runs.
    std::vector<Camera*> cams = Camera::allCameras();
    for (Camera* c : cams) {
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;  // an earlier camera's event switched it off
        RenderCamera(*c);
    }
    // The last camera may have left its own texture as the target; overlays belong on the whole
    // screen.
    b.SetTarget(nullptr);
    b.SetViewport(0, 0, w, h);
    // Runs before DrawOverlays so that overlays queued by a listener appear in this frame.
    onOverlay.Invoke();
    render_detail::DrawOverlays(b, w, h);
    b.EndFrame();
    // Copied at the end, so lastFrameStats gives a finished frame's numbers even while the next is
    // being drawn.
    s.last = b.stats();
    s.rendering = false;
}

void RenderPipeline::RenderCamera(Camera& camera) {
    PipelineState& s = State();
    RenderBackend& b = *s.backend;
    // Put back at the end, so a call made while another camera is rendering leaves that one
    // current again.
    Camera* previous = s.current;
    s.current = &camera;
    beginCameraRendering.Invoke(&camera);
    FrameLoop::SendCameraEvent(camera.gameObject(), CameraEvent::PreCull);
    // Read after PreCull, so a handler can still move the camera. Changes made in PreRender come
    // too late for the viewport and matrix, but still affect the target and the clear.
    const Rect px = camera.pixelRect();
    const int vx = static_cast<int>(std::lround(px.x)), vy = static_cast<int>(std::lround(px.y));
    const int vw = static_cast<int>(std::lround(px.width)), vh = static_cast<int>(std::lround(px.height));
    const Matrix4x4 vp = camera.viewProjectionMatrix();
    // A width of 0.4 rounds to 0 and skips the drawing. PreRender and PostRender are then not
    // sent, though the begin and end events still are.
    const bool drawable = vw > 0 && vh > 0 && Finite(vp) && camera.IsAlive();
    if (drawable) {
        FrameLoop::SendCameraEvent(camera.gameObject(), CameraEvent::PreRender);
        b.SetTarget(camera.targetTexture());
        b.SetViewport(vx, vy, vw, vh);
        switch (camera.clearFlags()) {
            case CameraClearFlags::Skybox:
            // No skybox is drawn: both modes fill with the background colour.
            case CameraClearFlags::SolidColor: b.Clear(true, true, camera.backgroundColor()); break;
            case CameraClearFlags::Depth: b.Clear(false, true, Color()); break;
            case CameraClearFlags::Nothing: break;
        }
        const Vector3 camPos = camera.transform()->position();
        const Vector3 camFwd = camera.transform()->forward();
        std::vector<DrawEntry> masks, entries;
        entries.reserve(s.renderers.size());
        // Walks a copy, because adding or removing a renderer inside the loop would change the
        // list.
        for (Renderer* r : std::vector<Renderer*>(s.renderers)) {
            if (!r->IsAlive() || !r->enabled() || r->forceRenderingOff() || !r->isEnabledInWorld()) continue;
            GameObject* go = r->gameObject();
            const int32_t layer = go->layer();
            // The range test must come before the shift, which is undefined for a negative count
            // or one above 31. Layer 5 tests bit value 32.
            if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(camera.cullingMask()) & (1u << layer))) continue;
            if (!Finite(r->transform()->localToWorldMatrix())) {
                if (s.nanWarned.insert(r).second)
                    Debug::LogWarning("Renderer: transform is NaN or infinite; not drawn", r);
                continue;
            }
            const Bounds bb = r->bounds();
            // Only the centre has to be finite; infinite extents never test as outside, so such a
            // box is drawn.
            if (!std::isfinite(bb.center.x) || !std::isfinite(bb.center.y) || !std::isfinite(bb.center.z) ||
                Outside(bb, vp)) {
                ++b.stats().renderersCulled;
                continue;
            }
            // Distance is depth along the view direction, not straight-line distance, so objects
            // in a plane facing the camera tie.
            DrawEntry e{r, SortingLayer::GetLayerValueFromID(r->sortingLayerID()), r->sortingOrder(),
                        Vector3::Dot(bb.center - camPos, camFwd), r->creationOrder()};
            (r->IsMask() ? masks : entries).push_back(e);
        }
        // Lower layers and orders draw first, then the farther object, so nearer ones cover it.
        // Creation order settles ties, since std::sort does not keep equal entries in place.
        auto before = [](const DrawEntry& a, const DrawEntry& c) {
            if (a.layerValue != c.layerValue) return a.layerValue < c.layerValue;
            if (a.order != c.order) return a.order < c.order;
            if (a.distance != c.distance) return a.distance > c.distance;
            return a.creation < c.creation;
        };
        std::sort(masks.begin(), masks.end(), before);
        std::sort(entries.begin(), entries.end(), before);
        RenderBatcher batcher(b);
        batcher.SetView(vp, camera.GetInstanceID());
        // All masks go first, whatever their layer, so their stencil marks are there when the
        // other renderers draw.
        for (auto* list : {&masks, &entries})
            for (const DrawEntry& e : *list) {
                e.renderer->Draw(batcher, camera);
                e.renderer->MarkVisible(true);
                // Counts draws per camera: a renderer seen by two cameras adds two.
                ++b.stats().renderersDrawn;
            }
        // Sends the last batch, which no state change has pushed out, before PostRender handlers
        // run.
        batcher.Flush();
        FrameLoop::SendCameraEvent(camera.gameObject(), CameraEvent::PostRender);
    }
    endCameraRendering.Invoke(&camera);
    s.current = previous;
}

}  // namespace qm
