/*
 * Stands in for a graphics device by counting and recording calls instead of rasterizing. A frame
 * starts with BeginFrame, which empties the records and selects the screen; SetTarget and
 * SetViewport then choose where later clears land. Clears of a render texture write its pixels at
 * once, while screen clears are kept as rectangles that ReadPixels resolves later. Draw calls
 * never change pixels, so a read-back shows clears and whatever else wrote to the texture.
 */
#include "engine/render/NullBackend.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace qm {

// The statistics in _stats and the last clear colour are not reset here, unlike the clear count
// and the records.
void NullBackend::BeginFrame(int width, int height) {
    _records.clear();
    _clears = 0;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _screenClears.clear();
    _target = nullptr;
    _vx = _vy = 0;
    _vw = _width;
    _vh = _height;
}

// A null or destroyed target selects the screen. The viewport goes back to the full target, so
// SetViewport has to follow SetTarget, not precede it.
void NullBackend::SetTarget(RenderTexture* target) {
    _target = target && target->IsAlive() ? target : nullptr;
    _vx = _vy = 0;
    _vw = _target ? _target->width() : _width;
    _vh = _target ? _target->height() : _height;
}

void NullBackend::SetViewport(int x, int y, int width, int height) {
    _vx = x;
    _vy = y;
    _vw = width;
    _vh = height;
}

void NullBackend::Clear(bool color, bool depth, const Color& value) {
    static_cast<void>(depth);
    // Depth-only clears are counted too, although they change no pixels.
    ++_clears;
    ++_stats.clears;
    if (!color) return;
    _lastClear = value;
    const Color32 c(value);
    if (!_target) {
        _screenClears.push_back({_vx, _vy, _vw, _vh, c});
        return;
    }
    const int tw = _target->width(), th = _target->height();
    std::vector<Color32>& px = _target->pixels();
    // Pixel storage that doesn't match the texture's size is left untouched, which keeps the row
    // arithmetic below inside the vector.
    if (px.size() != static_cast<size_t>(tw) * static_cast<size_t>(th)) return;
    // The viewport may hang over the edge: on a target 100 wide, x = 80 with width 40 fills
    // columns 80 to 99.
    const int x0 = std::clamp(_vx, 0, tw), x1 = std::clamp(_vx + _vw, 0, tw);
    const int y0 = std::clamp(_vy, 0, th), y1 = std::clamp(_vy + _vh, 0, th);
    for (int y = y0; y < y1; ++y)
        std::fill(px.begin() + y * tw + x0, px.begin() + y * tw + x1, c);
}

void NullBackend::Draw(const DrawCommand& c) {
    // Counted before the recording check, so the statistics stay complete with recording off.
    ++_stats.drawCalls;
    _stats.vertices += static_cast<int>(c.vertexCount);
    _stats.triangles += static_cast<int>(c.indexCount / 3);
    if (!_recording) return;
    DrawRecord r;
    r.cameraId = c.cameraId;
    if (c.material) {
        // Names are copied as strings, so a record stays readable after the material or texture is
        // gone.
        r.material = c.material->name();
        if (const Shader* s = c.material->shader()) r.shader = s->name();
    }
    // The command's own texture wins over the material's main texture.
    Texture* tex = c.texture ? c.texture : (c.material ? c.material->mainTexture() : nullptr);
    if (tex) r.texture = tex->name();
    r.vertexCount = c.vertexCount;
    r.indexCount = c.indexCount;
    r.stencil = c.stencil;
    r.alphaCutoff = c.alphaCutoff;
    r.toTexture = _target != nullptr;
    for (uint32_t i = 0; i < c.itemCount; ++i)
        r.items.push_back({c.items[i].objectId, std::string(c.items[i].sprite), c.items[i].sortingLayerID,
                           c.items[i].sortingOrder});
    if (_keepGeometry) r.vertices.assign(c.vertices, c.vertices + c.vertexCount);
    _records.push_back(std::move(r));
}

std::vector<Color32> NullBackend::ReadPixels(int x, int y, int width, int height) {
    // Negative sizes give an empty result. Pixels outside the target, or on screen areas no clear
    // covered, keep the default Color32.
    std::vector<Color32> out(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    const int tw = _target ? _target->width() : _width, th = _target ? _target->height() : _height;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= tw || sy >= th) continue;
            Color32& o = out[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
            if (_target) {
                const auto& px = _target->pixels();
                if (px.size() == static_cast<size_t>(tw) * static_cast<size_t>(th))
                    o = px[static_cast<size_t>(sy) * static_cast<size_t>(tw) + static_cast<size_t>(sx)];
                continue;
            }
            // Searched from newest to oldest, so the latest clear covering a pixel wins. After a
            // full red clear and a blue one in a smaller viewport, pixels inside that viewport
            // read blue.
            for (auto it = _screenClears.rbegin(); it != _screenClears.rend(); ++it)
                if (sx >= it->x && sx < it->x + it->w && sy >= it->y && sy < it->y + it->h) {
                    o = it->color;
                    break;
                }
        }
    return out;
}

}  // namespace qm
