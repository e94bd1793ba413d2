/*
 * Brings up SDL video, a window and an OpenGL ES context, and reads the back buffer back as pixels
 * or a PNG. Open acquires SDL, window and context in that order and Close releases them in
 * reverse, so a step that fails halfway just calls Close. Sizes are not stored but asked from SDL
 * on each call, in pixels. The GL calls act on the context current on the calling thread, so they
 * need a successful Open on that same thread.
 */
#include "engine/render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace qm {

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const WindowOptions& options) {
    // SDL picks its video driver inside SDL_Init, so these settings have to come first. The last
    // argument 1 overwrites a value already in the environment.
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("cannot initialise video: ") + SDL_GetError();
        return false;
    }
    _sdlStarted = true;
    // Attributes must be set before SDL_CreateWindow, because they decide the window's pixel
    // format as well as the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Sprite masks draw through the stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // With high DPI allowed the drawable can have more pixels than the window size: 1280x720 on a
    // 2x display may give 2560x1440. Viewports therefore use Width() and Height(), not the
    // options.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.headless) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        _error = std::string("cannot create window: ") + SDL_GetError();
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    SDL_GL_SetSwapInterval(options.vsync && !options.headless ? 1 : 0);
    // epoxy reports major * 10 + minor, so 30 is 3.0. It asks the current context, hence the place
    // after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 30) {
        _error = "the OpenGL context is older than ES 3.0";
        Close();
        return false;
    }
    glViewport(0, 0, Width(), Height());
    return true;
}

// May be called at any stage and repeatedly, since each handle is tested and then reset. _error is
// left alone so the caller can still read why Open failed.
void GlWindow::Close() {
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _sdlStarted = false;
    }
}

bool GlWindow::PumpEvents() {
    // HandleEvent stands left of && so that events queued behind a quit request are still handled.
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) running = HandleEvent(e) && running;
    return running;
}

bool GlWindow::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        glViewport(0, 0, Width(), Height());
    return e.type != SDL_QUIT;
}

void GlWindow::Present() { SDL_GL_SwapWindow(_window); }

int GlWindow::Width() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int GlWindow::Height() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void GlWindow::Resize(int width, int height, bool fullScreen) {
    if (!_window) return;
    // Full screen is left before the size is set; when entering it, width and height are ignored.
    SDL_SetWindowFullscreen(_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) SDL_SetWindowSize(_window, width < 1 ? 1 : width, height < 1 ? 1 : height);
    glViewport(0, 0, Width(), Height());
}

std::vector<uint8_t> GlWindow::ReadPixels(int& width, int& height) const {
    width = Width();
    height = Height();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (pixels.empty()) return pixels;
    // Rows are packed without padding, as the flip below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one.
    const size_t stride = static_cast<size_t>(width) * 4;
    // Swaps rows from the outside in: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride,
                         pixels.begin() + (height - 1 - y) * stride);
    return pixels;
}

bool GlWindow::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = ReadPixels(w, h);
    if (pixels.empty() || !stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        _error = "cannot write screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace qm
