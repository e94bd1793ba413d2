#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/CommandLine.h"
#include "engine/render/GlWindow.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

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

    WindowOptions wo;
    wo.headless = opt.headless;
    GlWindow window;
    if (!window.Open(wo)) {
        std::fprintf(stderr, "quennemarch: %s\n", window.Error().c_str());
        return 1;
    }

    // Background of the cemetery sky until the level renders.
    const float clear[4] = {0.18f, 0.20f, 0.26f, 1.0f};
    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (window.PumpEvents()) {
        window.Clear(clear[0], clear[1], clear[2], clear[3]);
        ++frame;
        bool lastFrame = opt.frames && frame >= *opt.frames;
        if (lastFrame && !opt.screenshot.empty() && !window.SaveScreenshot(opt.screenshot)) {
            std::fprintf(stderr, "quennemarch: %s\n", window.Error().c_str());
            return 1;
        }
        window.Present();
        if (lastFrame) break;
        if (!opt.fixedDt && opt.headless) {
            // Headless runs without vsync: keep to about 60 frames a second.
            last += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(last);
        }
    }
    return 0;
}
