#pragma once
// The OpenGL ES 3.0 backend, on the context of a GlWindow. Shaders compile
// on first use (a shader that fails logs once and draws magenta); textures
// upload on first use and again after Apply; render textures are
// framebuffers with a depth-stencil buffer. With a render scale other than
// 1 or MSAA on, cameras draw into an offscreen buffer that EndFrame
// resolves and stretches onto the window.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/RenderBackend.h"

namespace qm {

class GlWindow;
class Shader;

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(GlWindow* window);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    const char* Name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void EndFrame() override;
    void SetTarget(RenderTexture* target) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(bool color, bool depth, const Color& value) override;
    void Draw(const DrawCommand& command) override;
    std::vector<Color32> ReadPixels(int x, int y, int width, int height) override;
    void Forget(const void* resource) override;

private:
    struct Program;
    struct TextureEntry;
    struct TargetEntry;
    void Init();
    Program* ProgramFor(const Shader* shader);
    unsigned TextureFor(Texture* texture);
    TargetEntry* TargetFor(RenderTexture* target);
    void BindCurrentTarget();
    void EnsureSceneBuffer(int width, int height);
    void ReleaseSceneBuffer();

    GlWindow* _window;
    bool _initialised = false;
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    std::unordered_map<const Shader*, std::unique_ptr<Program>> _programs;
    std::unordered_set<std::string> _reported;
    std::unordered_map<const Texture*, std::unique_ptr<TextureEntry>> _textures;
    std::unordered_map<const RenderTexture*, std::unique_ptr<TargetEntry>> _targets;
    RenderTexture* _target = nullptr;
    int _screenWidth = 0, _screenHeight = 0;
    float _scale = 1.0f;
    int _vx = 0, _vy = 0, _vw = 0, _vh = 0;
    // The offscreen picture of the screen (render scale, MSAA).
    unsigned _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0, _resolveFbo = 0, _resolveColor = 0;
    int _sceneWidth = 0, _sceneHeight = 0, _sceneSamples = 0;
    bool _useScene = false;
    float _startTime = -1.0f;
};

}  // namespace qm
