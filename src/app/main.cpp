#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Module.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderPipeline.h"
#include "game/play/session/GameManager.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Background of the cemetery sky until the level renders.
constexpr qm::Color CLEAR_COLOR{0.18f, 0.20f, 0.26f, 1.0f};

}  // namespace

int main(int argc, char** argv) {
    using namespace qm;
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quennemarch: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return 2;
    }
    app::Options opt = parsed.options;
    if (opt.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (!opt.headless && !HasDisplay()) {
        std::fputs("quennemarch: no display found, running headless\n", stderr);
        opt.headless = true;
    }

    RegisterLinkedModules();
    Platform::OpenLogFile();

    WindowOptions wo;
    wo.headless = opt.headless;
    GlWindow window;
    if (!window.Open(wo)) {
        std::fprintf(stderr, "quennemarch: %s\n", window.Error().c_str());
        return 1;
    }

    // The window rides on the engine's frame: the input layer reads the events
    // at the frame's start and hands the window its own, the render pipeline
    // clears and draws it, and the picture is presented last.
    long frame = 0;
    int screenshotFailed = 0;
    InputSystem::windowEvent.Subscribe([&window](const SDL_Event& e) { window.HandleEvent(e); });
    EngineHooks::endOfFrame.Subscribe([&] {
        ++frame;
        const bool lastFrame = opt.frames && frame >= *opt.frames;
        if (lastFrame && !opt.screenshot.empty() && !window.SaveScreenshot(opt.screenshot)) {
            std::fprintf(stderr, "quennemarch: %s\n", window.Error().c_str());
            screenshotFailed = 1;
        }
        window.Present();
    });
    RenderPipeline::UseWindow(&window);
    RenderPipeline::SetScreenClearColor(CLEAR_COLOR);
    if (opt.headless && !opt.fixedDt) {
        // No vsync without a display: keep a headless run to about 60 frames a second.
        Application::SetVSyncCount(0);
        Application::SetTargetFrameRate(60);
    }

    EngineOptions eo;
    // The phone edition never shows the splash screen: play starts in the
    // level scene, where the main menu shows.
    eo.firstScene = GameManager::GetLevelSceneName();
    if (opt.fixedDt) eo.fixedFrameDelta = static_cast<float>(*opt.fixedDt);
    if (opt.frames) eo.maxFrames = static_cast<int>(std::min<long>(*opt.frames, INT_MAX));
    const int exitCode = Engine::Run(eo);
    PlayerPrefs::Save();
    RenderPipeline::UseWindow(nullptr);
    window.Close();
    return screenshotFailed != 0 ? screenshotFailed : exitCode;
}
