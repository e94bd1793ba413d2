#pragma once
// The screen: the window's drawable size when a window is open, else the
// size SetResolution set (1280x720 at first, for headless runs).
#include <vector>

#include "engine/math/Rect.h"

namespace qm {

class GlWindow;

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

enum class FullScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };

class Screen {
public:
    static int width();
    static int height();
    // Pixels per inch of the display (96 when unknown).
    static float dpi();
    static Resolution currentResolution();
    static std::vector<Resolution> resolutions();
    // Sizes below 1 become 1.
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetResolution(int width, int height, FullScreenMode mode);
    static bool fullScreen();
    static void SetFullScreen(bool value);
    static FullScreenMode fullScreenMode();
    // The whole screen on desktop.
    static Rect safeArea();

    // The window the screen follows (null: none).
    static void SetWindow(GlWindow* window);
    static GlWindow* window();
};

}  // namespace qm
