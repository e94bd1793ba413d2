// Rendering: one frame of 2,000 sprites from four atlases, 20 lines and 500
// particles, through the null backend (the CPU side: culling, sorting,
// batching) and through offscreen GL at 1280x720, finished each iteration so
// that one iteration is one filled frame (the software rasteriser otherwise
// bins frames and fills them in bursts). Counters: draw calls per
// frame (sprites batch per atlas and material run) and sprites drawn.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace qm;

void BuildScene() {
    SetAssetRoot("");  // the content folder found from the executable
    Shader::ClearCache();
    Sprite::ClearAtlases();
    GameObject* cg = GameObject::Create("Camera");
    cg->transform()->SetPosition({0, 0, -10});
    cg->AddComponent<Camera>()->SetOrthographicSize(6.0f);
    const char* names[4] = {"coffin", "face-normal", "ground-tile", "bubble"};
    for (int i = 0; i < 2000; ++i) {
        GameObject* g = GameObject::Create("Sprite");
        g->transform()->SetPosition({static_cast<float>(i % 50) * 0.4f - 10.0f, static_cast<float>(i / 50) * 0.3f - 6.0f,
                                     static_cast<float>(i % 7) * 0.01f});
        // Small enough that the sprites cover the screen about 1.5 times.
        g->transform()->SetLocalScale({0.4f, 0.4f, 1.0f});
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Find(names[i % 4]));
        r->SetSortingOrder(i % 4);  // one run per atlas
    }
    for (int i = 0; i < 20; ++i) {
        auto* l = GameObject::Create("Line")->AddComponent<LineRenderer>();
        l->SetPositions({{-8, static_cast<float>(i) * 0.5f - 5, 0}, {0, static_cast<float>(i) * 0.5f - 4.5f, 0},
                         {8, static_cast<float>(i) * 0.5f - 5, 0}});
        l->SetWidth(0.05f, 0.05f);
        l->SetSortingOrder(10);
    }
    auto* ps = GameObject::Create("Particles")->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 500;
    ps->main.startLifetime = {1000, 1000};
    ps->main.startSpeed = {0, 0};
    ps->main.startSize = {0.15f, 0.15f};
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {16, 10, 0};
    ps->SetSortingOrder(11);
    ps->Emit(500);
    ps->Pause();
}

void Report(benchmark::State& state) {
    const RenderStats& s = RenderPipeline::lastFrameStats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["renderersDrawn"] = s.renderersDrawn;
}

void BM_RenderFrameNullBackend(benchmark::State& state) {
    EngineTestHost host;
    auto backend = std::make_unique<NullBackend>();
    backend->SetRecording(false);
    RenderPipeline::SetBackend(std::move(backend));
    Screen::SetResolution(1280, 720, false);
    BuildScene();
    for (auto _ : state) RenderPipeline::RenderFrame();
    Report(state);
    RenderPipeline::SetBackend(nullptr);
}
BENCHMARK(BM_RenderFrameNullBackend)->Unit(benchmark::kMillisecond);

void BM_RenderFrameOffscreenGl(benchmark::State& state) {
    EngineTestHost host;
    GlWindow window;
    WindowOptions o;
    o.headless = true;
    o.vsync = false;
    o.width = 1280;
    o.height = 720;
    if (!window.Open(o)) {
        state.SkipWithError(window.Error().c_str());
        return;
    }
    RenderPipeline::UseWindow(&window);
    BuildScene();
    for (auto _ : state) {
        RenderPipeline::RenderFrame();
        window.Present();
        glFinish();
    }
    Report(state);
    RenderPipeline::UseWindow(nullptr);
}
BENCHMARK(BM_RenderFrameOffscreenGl)->Unit(benchmark::kMillisecond);

}  // namespace
