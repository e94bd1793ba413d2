#pragma once
// The game window: SDL2 window with an OpenGL ES 3.0 context loaded through
// libepoxy. Headless runs use SDL's offscreen video driver (EGL on Mesa).
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace qm {

struct WindowOptions {
    std::string title = "Quennemarch";
    int width = 1280;
    int height = 720;
    bool headless = false;
    bool vsync = true;
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Opens the window and its context; on failure returns false and sets Error().
    bool Open(const WindowOptions& options);
    void Close();
    bool IsOpen() const { return _window != nullptr; }
    const std::string& Error() const { return _error; }

    // Pumps window events; returns false once the user asked to quit.
    bool PumpEvents();
    // Handles one event read elsewhere (the input pump reads them when it is
    // installed); returns false for a quit request.
    bool HandleEvent(const SDL_Event& e);
    void Present();
    int Width() const;
    int Height() const;
    // Resizes the window (sizes below 1 become 1); fullScreen uses the
    // desktop-sized full-screen window.
    void Resize(int width, int height, bool fullScreen);

    // Reads the back buffer (RGBA, top row first).
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;
    // Writes the current frame as PNG; false with Error() on failure.
    bool SaveScreenshot(const std::string& path);

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _sdlStarted = false;
    std::string _error;
};

}  // namespace qm
