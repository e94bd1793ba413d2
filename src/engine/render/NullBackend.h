#pragma once
// A backend that draws nothing and records every call: tests read the
// draw list, benchmarks measure the CPU side. Clears fill a CPU picture of
// the target (so ReadPixels gives the clear colour) and Graphics::Blit
// copies texels into render textures on the CPU.
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace qm {

struct DrawRecord {
    int32_t cameraId = 0;
    std::string material;
    std::string shader;
    std::string texture;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    StencilMode stencil = StencilMode::Off;
    float alphaCutoff = 0.0f;
    bool toTexture = false;
    struct Item {
        int32_t objectId = 0;
        std::string sprite;
        int32_t sortingLayerID = 0;
        int32_t sortingOrder = 0;
    };
    std::vector<Item> items;
    std::vector<Vertex2D> vertices;  // kept only with keepGeometry
};

class NullBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void EndFrame() override {}
    void SetTarget(RenderTexture* target) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(bool color, bool depth, const Color& value) override;
    void Draw(const DrawCommand& command) override;
    std::vector<Color32> ReadPixels(int x, int y, int width, int height) override;

    // Calls since the frame began (kept until the next BeginFrame).
    const std::vector<DrawRecord>& records() const { return _records; }
    // Recording off: only the statistics are kept (benchmarks).
    void SetRecording(bool value) { _recording = value; }
    void SetKeepGeometry(bool value) { _keepGeometry = value; }
    int clearCount() const { return _clears; }
    Color lastClearColor() const { return _lastClear; }

private:
    std::vector<DrawRecord> _records;
    bool _recording = true;
    bool _keepGeometry = false;
    int _clears = 0;
    Color _lastClear{0, 0, 0, 0};
    int _width = 0, _height = 0;
    int _vx = 0, _vy = 0, _vw = 0, _vh = 0;
    RenderTexture* _target = nullptr;
    // The screen's clears since the frame began, read back on demand.
    struct ClearRect {
        int x, y, w, h;
        Color32 color;
    };
    std::vector<ClearRect> _screenClears;
};

}  // namespace qm
