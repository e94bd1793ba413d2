/*
 * Answers size, density and mode questions from one shared ScreenState, preferring the open window
 * or SDL's first display and falling back to stored values. SetResolution is where the stored size
 * and mode change, and it passes them on to the window if one is open. SetWindow only records the
 * pointer and applies no stored size.
 */
#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/GlWindow.h"

namespace qm {

namespace {
// The size here is the last one requested; an open window may differ from it, and width() and
// height() then report the window's.
struct ScreenState {
    GlWindow* window = nullptr;
    int width = 1280;
    int height = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

void Screen::SetWindow(GlWindow* window) { S().window = window; }
GlWindow* Screen::window() { return S().window; }

int Screen::width() {
    GlWindow* w = S().window;
    return w && w->IsOpen() ? std::max(w->Width(), 0) : S().width;
}

int Screen::height() {
    GlWindow* w = S().window;
    return w && w->IsOpen() ? std::max(w->Height(), 0) : S().height;
}

float Screen::dpi() {
    float ddpi = 0.0f;
    if (S().window && S().window->IsOpen() && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        return ddpi;
    return 96.0f;
}

Resolution Screen::currentResolution() {
    SDL_DisplayMode mode;
    // SDL gives a refresh rate of 0 when it is unknown, and 60 stands in for it.
    if (S().window && S().window->IsOpen() && SDL_GetCurrentDisplayMode(0, &mode) == 0)
        return {mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
    return {width(), height(), 60};
}

std::vector<Resolution> Screen::resolutions() {
    std::vector<Resolution> out;
    if (S().window && S().window->IsOpen()) {
        // A negative count signals an SDL error; the loop then runs zero times and the fallback
        // below still gives one entry.
        const int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate > 0 ? m.refresh_rate : 60});
        }
        std::reverse(out.begin(), out.end());  // SDL lists the largest first
    }
    if (out.empty()) out.push_back(currentResolution());
    return out;
}

void Screen::SetResolution(int w, int h, bool fullScreen) {
    SetResolution(w, h, fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void Screen::SetResolution(int w, int h, FullScreenMode mode) {
    ScreenState& s = S();
    // Both sides are held to 1..16384, so a request for 0 x 20000 is stored as 1 x 16384.
    s.width = std::clamp(w, 1, 16384);
    s.height = std::clamp(h, 1, 16384);
    s.mode = mode;
    // The window is told only whether the mode is Windowed; the exact mode stays in ScreenState.
    if (s.window && s.window->IsOpen()) s.window->Resize(s.width, s.height, mode != FullScreenMode::Windowed);
}

bool Screen::fullScreen() { return S().mode != FullScreenMode::Windowed; }
// Reuses the last requested size, not the window's current one.
void Screen::SetFullScreen(bool value) { SetResolution(S().width, S().height, value); }
FullScreenMode Screen::fullScreenMode() { return S().mode; }

Rect Screen::safeArea() { return Rect(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height())); }

}  // namespace qm
