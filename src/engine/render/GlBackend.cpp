/*
 * Draws indexed triangles through OpenGL and owns the GL objects made for shaders, textures and
 * render targets. BeginFrame chooses between the window and an offscreen scene buffer, which
 * serves render scale and antialiasing; SetTarget, SetViewport, Clear and Draw then work on that
 * choice, and EndFrame copies the scene buffer to the window. Programs, textures and targets are
 * built on first use and cached under the engine object's address, so Forget must run before an
 * address is reused. A GL context has to be current for these calls.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace qm {

// A linked program with its uniform locations. GL reports -1 for a uniform the shader does not use
// and ignores writes to it, so shaders may leave any of them out. An id of 0 marks a build that
// failed.
struct GlBackend::Program {
    GLuint id = 0;
    GLint viewProjection = -1;
    GLint time = -1;
    GLint cutoff = -1;
    struct Uniform {
        // Points into the shader's own property list, which must stay in place as long as the
        // program is cached.
        const ShaderProperty* property;
        GLint location;
        GLint st;  // "<name>_ST" of textures
    };
    std::vector<Uniform> uniforms;
};

// version is the Texture2D version last uploaded. It starts at 0 for "nothing yet", so a texture's
// own version has to differ from 0 for its first upload to happen.
struct GlBackend::TextureEntry {
    GLuint id = 0;
    uint64_t version = 0;
};

// The colour part is a texture so that later draws can sample it; depth and stencil share one
// renderbuffer. The size is kept to notice when the RenderTexture has changed.
struct GlBackend::TargetEntry {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

namespace {

// The vertex array and each program use these same slots, which lets one vertex array serve all
// shaders.
constexpr GLuint ATTR_POSITION = 0, ATTR_COLOR = 1, ATTR_UV = 2;

// Returns 0 and fills log on failure; otherwise the caller owns the shader and must delete it.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void ApplyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
        // Colour is weighted by source alpha and added: 0.4 at alpha 0.5 over 0.3 gives 0.5.
        case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE); break;
        // The alpha factors zero and one leave the target's alpha as it was.
        case BlendMode::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
        case BlendMode::Premultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
        // = 0.75. Using the colour factors for alpha would give 0.5.
        default: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

GLint WrapOf(TextureWrapMode m) {
    switch (m) {
        case TextureWrapMode::Repeat: return GL_REPEAT;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Clamp: break;
    }
    return GL_CLAMP_TO_EDGE;
}

}  // namespace

// Makes no GL call; Init waits for the first BeginFrame, SetTarget or ReadPixels. Clear and Draw
// do not call it, so one of those must come first.
GlBackend::GlBackend(GlWindow* window) : _window(window) {}

GlBackend::~GlBackend() {
    // GL objects can only be deleted while there is a context, so nothing is done if Init never
    // ran or the window is no longer open.
    if (!_initialised || !_window || !_window->IsOpen()) return;
    for (auto& [s, p] : _programs)
        if (p->id) glDeleteProgram(p->id);
    for (auto& [t, e] : _textures) glDeleteTextures(1, &e->id);
    for (auto& [t, e] : _targets) {
        glDeleteFramebuffers(1, &e->fbo);
        glDeleteTextures(1, &e->color);
        glDeleteRenderbuffers(1, &e->depth);
    }
    ReleaseSceneBuffer();
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
}

void GlBackend::Init() {
    _initialised = true;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // The vertex array goes first because it records the index buffer binding and the attribute
    // layout set below. Draw relies on this and never binds _ibo itself.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(ATTR_POSITION);
    glEnableVertexAttribArray(ATTR_COLOR);
    glEnableVertexAttribArray(ATTR_UV);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so _vbo must
    // already be bound.
    glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    // With no depth test, draw order alone decides what covers what; with no culling, mirrored
    // shapes with reversed winding still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void GlBackend::ReleaseSceneBuffer() {
    if (_sceneFbo) glDeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor) glDeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    if (_resolveColor) glDeleteRenderbuffers(1, &_resolveColor);
    // Zeroed names and sizes make a second call harmless and force the next EnsureSceneBuffer to
    // build anew.
    _sceneFbo = _sceneColor = _sceneDepth = _resolveFbo = _resolveColor = 0;
    _sceneWidth = _sceneHeight = _sceneSamples = 0;
}

void GlBackend::EnsureSceneBuffer(int width, int height) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for more samples than the driver offers is a GL error, so 8 on a driver with a limit
    // of 4 becomes 4. With 0 the storage below is single-sampled.
    const int samples = std::min(QualitySettings::antiAliasing(), static_cast<int>(maxSamples));
    // The comparison uses the limited sample count; comparing the requested one would rebuild the
    // buffers every frame on such a driver.
    if (_sceneFbo && width == _sceneWidth && height == _sceneHeight && samples == _sceneSamples) return;
    ReleaseSceneBuffer();
    _sceneWidth = width;
    _sceneHeight = height;
    _sceneSamples = samples;
    glGenFramebuffers(1, &_sceneFbo);
    glGenRenderbuffers(1, &_sceneColor);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    // Stencil is attached along with depth because the mask modes in Draw need it.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    if (samples > 0) {
        // A multisampled buffer resolves at its own size before stretching.
        glGenFramebuffers(1, &_resolveFbo);
        glGenRenderbuffers(1, &_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
    }
}

void GlBackend::BeginFrame(int width, int height) {
    if (!_initialised) Init();
    _screenWidth = std::max(width, 0);
    _screenHeight = std::max(height, 0);
    _scale = QualitySettings::renderScale();
    // Antialiasing alone also needs the scene buffer, at full size. A window with no area skips
    // it.
    _useScene = (_scale != 1.0f || QualitySettings::antiAliasing() > 0) && _screenWidth > 0 && _screenHeight > 0;
    // At scale 0.5 a 1280x720 window gets a 640x360 buffer. Each side is at least 1, so a tiny
    // scale cannot ask for empty storage.
    if (_useScene)
        EnsureSceneBuffer(std::max(1, static_cast<int>(std::lround(static_cast<float>(_screenWidth) * _scale))),
                          std::max(1, static_cast<int>(std::lround(static_cast<float>(_screenHeight) * _scale))));
    else
        _scale = 1.0f;
    // Comes last because EnsureSceneBuffer may leave its own framebuffers bound and the viewport
    // depends on the final _scale.
    SetTarget(nullptr);
}

void GlBackend::EndFrame() {
    if (_useScene) {
        GLuint source = _sceneFbo;
        // GL ES resolves samples only between equal rectangles, so resolving and stretching take
        // two blits.
        if (_sceneSamples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
            glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, 0, 0, _sceneWidth, _sceneHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            source = _resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Linear filtering smooths the change of size, as from 640x360 to 1280x720. Only colour is
        // copied; depth and stencil stay behind.
        glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, 0, 0, _screenWidth, _screenHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    // Cleared so that binding the screen between frames means the window and not the scene buffer.
    _useScene = false;
    _scale = 1.0f;  // after the frame the window holds the full-size picture
    _target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _screenWidth, _screenHeight);
}

GlBackend::TargetEntry* GlBackend::TargetFor(RenderTexture* target) {
    // A target seen for the first time gets an empty slot here, filled in below.
    auto& slot = _targets[target];
    if (slot && slot->width == target->width() && slot->height == target->height()) return slot.get();
    // A changed size means new storage, so the old picture is lost.
    if (slot) {
        glDeleteFramebuffers(1, &slot->fbo);
        glDeleteTextures(1, &slot->color);
        glDeleteRenderbuffers(1, &slot->depth);
    }
    slot = std::make_unique<TargetEntry>();
    slot->width = target->width();
    slot->height = target->height();
    glGenFramebuffers(1, &slot->fbo);
    glGenTextures(1, &slot->color);
    glBindTexture(GL_TEXTURE_2D, slot->color);
    // Null data reserves the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot->width, slot->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with only level 0 present the texture would
    // be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &slot->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, slot->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, slot->width, slot->height);
    glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, slot->depth);
    return slot.get();
}

// No target means the screen, which is the scene buffer while a frame uses one and otherwise the
// window's framebuffer 0.
void GlBackend::BindCurrentTarget() {
    if (_target)
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFor(_target)->fbo);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, _useScene ? _sceneFbo : 0);
}

void GlBackend::SetTarget(RenderTexture* target) {
    if (!_initialised) Init();
    // Set before the viewport, since SetViewport reads _target to decide whether to scale. A dead
    // target falls back to the screen.
    _target = target && target->IsAlive() ? target : nullptr;
    BindCurrentTarget();
    // Every change of target resets the viewport to the whole of it, so a smaller one must be set
    // afterwards.
    SetViewport(0, 0, _target ? _target->width() : _screenWidth, _target ? _target->height() : _screenHeight);
}

void GlBackend::SetViewport(int x, int y, int width, int height) {
    // The fields keep the unscaled values; only GL gets scaled ones. At scale 0.5, x 100 with
    // width 300 becomes 50 and 150. Render textures are never scaled.
    _vx = x;
    _vy = y;
    _vw = width;
    _vh = height;
    const float k = _target ? 1.0f : _scale;
    auto s = [k](int v) { return static_cast<GLint>(std::lround(static_cast<float>(v) * k)); };
    // GL rejects negative sizes, so they become 0.
    glViewport(s(x), s(y), std::max(0, s(width)), std::max(0, s(height)));
}

void GlBackend::Clear(bool color, bool depth, const Color& value) {
    ++_stats.clears;
    GLbitfield bits = 0;
    if (color) bits |= GL_COLOR_BUFFER_BIT;
    // Stencil goes with depth, so clearing depth also wipes the masks drawn before.
    if (depth) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (!bits) return;
    GLint vp[4];
    // glClear ignores the viewport, so the scissor box is set to match it; otherwise clearing one
    // camera's rect would wipe the whole target. Reading it back from GL gives values that are
    // already scaled.
    glGetIntegerv(GL_VIEWPORT, vp);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    // glClear obeys the write masks, and Draw can leave the stencil mask at 0, which would keep
    // the stencil from being cleared.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearColor(value.r, value.g, value.b, value.a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

GlBackend::Program* GlBackend::ProgramFor(const Shader* shader) {
    auto it = _programs.find(shader);
    // Failures are cached too, so a broken shader is not compiled again on each draw.
    if (it != _programs.end()) return it->second->id ? it->second.get() : nullptr;
    auto p = std::make_unique<Program>();
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, shader->vertexSource(), log);
    // Skipped after a vertex failure, which also keeps that log from being overwritten.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, shader->fragmentSource(), log) : 0;
    if (vs && fs) {
        p->id = glCreateProgram();
        glAttachShader(p->id, vs);
        glAttachShader(p->id, fs);
        // Attribute slots take effect at link time, so they have to be bound before glLinkProgram.
        glBindAttribLocation(p->id, ATTR_POSITION, "a_position");
        glBindAttribLocation(p->id, ATTR_COLOR, "a_color");
        glBindAttribLocation(p->id, ATTR_UV, "a_uv");
        glLinkProgram(p->id);
        GLint ok = 0;
        glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetProgramInfoLog(p->id, sizeof buf - 1, nullptr, buf);
            log = buf;
            glDeleteProgram(p->id);
            p->id = 0;
        }
    }
    // Once linked, the program no longer needs separate handles; GL keeps an attached shader until
    // the program goes.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p->id) {
        // insert reports whether the name is new, so each shader name is logged once.
        if (_reported.insert(shader->name()).second)
            Debug::LogError("Shader '" + shader->name() + "' does not compile: " + log);
    } else {
        p->viewProjection = glGetUniformLocation(p->id, "u_viewProjection");
        p->time = glGetUniformLocation(p->id, "u_time");
        p->cutoff = glGetUniformLocation(p->id, "_Cutoff");
        // The property order here is also the order in which Draw hands out texture units.
        for (const ShaderProperty& prop : shader->properties())
            p->uniforms.push_back({&prop, glGetUniformLocation(p->id, prop.name.c_str()),
                                   glGetUniformLocation(p->id, (prop.name + "_ST").c_str())});
    }
    Program* raw = p.get();
    _programs[shader] = std::move(p);
    return raw->id ? raw : nullptr;
}

unsigned GlBackend::TextureFor(Texture* texture) {
    // Sampling a render texture means sampling its colour attachment, which is created here if
    // nothing has been drawn to it yet.
    if (auto* rt = dynamic_cast<RenderTexture*>(texture)) return TargetFor(rt)->color;
    auto* t2 = dynamic_cast<Texture2D*>(texture);
    if (!t2) return 0;
    auto& e = _textures[texture];
    if (!e) {
        e = std::make_unique<TextureEntry>();
        glGenTextures(1, &e->id);
    }
    // Pixels are uploaded again only when the version has moved on.
    if (e->version == t2->version()) return e->id;
    e->version = t2->version();
    glBindTexture(GL_TEXTURE_2D, e->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool isFloat = t2->format() == TextureFormat::RGBAFloat;
    // A float texture without float data falls through to the byte upload, if it has bytes.
    if (isFloat && !t2->rawFloats().empty())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, t2->width(), t2->height(), 0, GL_RGBA, GL_FLOAT,
                     t2->rawFloats().data());
    else if (!t2->rawBytes().empty())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->rawBytes().data());
    // Float textures cannot be filtered in ES 3.0.
    const GLint filter = isFloat || t2->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Filter and wrap are set only together with an upload, so a change to them shows once the
    // version changes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(t2->wrapMode()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(t2->wrapMode()));
    return e->id;
}

void GlBackend::Draw(const DrawCommand& c) {
    if (!c.vertexCount || !c.indexCount) return;
    ++_stats.drawCalls;
    _stats.vertices += static_cast<int>(c.vertexCount);
    _stats.triangles += static_cast<int>(c.indexCount / 3);
    // A command without a material uses the default sprite material, so plain sprites need not
    // name one.
    const Material* mat = c.material ? c.material : Material::defaultSpriteMaterial();
    const Shader* shader = mat ? mat->shader() : nullptr;
    Program* prog = shader ? ProgramFor(shader) : nullptr;
    if (!prog) {
        // Only a missing shader is logged here, and once for all materials; a shader that failed
        // to build was logged by ProgramFor.
        if (!shader && _reported.insert("<no shader>").second)
            Debug::LogError("Material '" + (mat ? mat->name() : std::string("?")) + "' has no shader; drawn magenta");
        shader = Shader::ErrorShader();
        prog = ProgramFor(shader);
        if (!prog) return;
    }
    glUseProgram(prog->id);
    // GL_FALSE below means no transposing, so the matrix index must run down the columns.
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = c.viewProjection[i];
    glUniformMatrix4fv(prog->viewProjection, 1, GL_FALSE, m);
    const float t = Time::time();
    // Gives shaders ready-made speeds: at 10 seconds the values are 0.5, 10, 20 and 30.
    glUniform4f(prog->time, t / 20.0f, t, t * 2.0f, t * 3.0f);
    glUniform1f(prog->cutoff, c.alphaCutoff);
    int unit = 0;
    for (const auto& u : prog->uniforms) {
        const std::string& name = u.property->name;
        const PropertySet* o = c.overrides;
        switch (u.property->type) {
            case ShaderPropertyType::Float: {
                // A value in the command's overrides wins over the material's, which lets draws
                // share a material and still differ.
                const float* f = o ? o->FindFloat(name) : nullptr;
                glUniform1f(u.location, f ? *f : mat->GetFloat(name));
                break;
            }
            case ShaderPropertyType::Vector:
            case ShaderPropertyType::Color: {
                Vector4 v = mat->GetVector(name);
                if (o) {
                    // If the overrides hold both a vector and a colour under this name, the vector
                    // wins.
                    if (const Vector4* ov = o->FindVector(name)) v = *ov;
                    else if (const Color* oc = o->FindColor(name)) v = {oc->r, oc->g, oc->b, oc->a};
                }
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderPropertyType::Texture: {
                Texture* tex = nullptr;
                Vector2 scale = mat->GetTextureScale(name), offset = mat->GetTextureOffset(name);
                if (const MaterialTexture* ot = o ? o->FindTexture(name) : nullptr) {
                    tex = ot->texture.Get();
                    scale = ot->scale;
                    offset = ot->offset;
                }
                // The command's own texture beats an override for _MainTex, but the override's
                // scale and offset still apply. Next come the override's texture, the material's,
                // and the default.
                if (name == "_MainTex" && c.texture) tex = c.texture;
                if (!tex) tex = mat->GetTexture(name);
                // Any default other than "black" gives white, which leaves a colour it is
                // multiplied with unchanged.
                if (!tex || !tex->IsAlive())
                    tex = u.property->defaultTexture == "black" ? Texture2D::blackTexture() : Texture2D::whiteTexture();
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
                glUniform1i(u.location, unit);
                // Packs scale into xy and offset into zw of the "_ST" uniform.
                glUniform4f(u.st, scale.x, scale.y, offset.x, offset.y);
                ++unit;
                break;
            }
        }
    }
    // Uses the shader that is really drawing, so the error shader brings its own blend mode.
    ApplyBlend(shader->blend());
    switch (c.stencil) {
        case StencilMode::Off: glDisable(GL_STENCIL_TEST); break;
        // Writes 1 to the stencil wherever a fragment is drawn and leaves colour alone, so the
        // mask shape itself stays invisible.
        case StencilMode::WriteMask:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            break;
        case StencilMode::InsideMask:
        case StencilMode::OutsideMask:
            glEnable(GL_STENCIL_TEST);
            // Masked draws only test the stencil; a write mask of 0 keeps them from changing it.
            // Pixels holding 1 are inside, all others outside.
            glStencilMask(0x00);
            glStencilFunc(c.stencil == StencilMode::InsideMask ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Giving the buffer new storage for each draw lets the driver keep the old data for draws
    // still under way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertexCount * sizeof(Vertex2D)), c.vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indexCount * sizeof(uint32_t)), c.indices,
                 GL_STREAM_DRAW);
    // The null pointer is an offset of 0 into the index buffer recorded in _vao.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT, nullptr);
    // Colour writes come back on here, or the draws after a mask would be invisible.
    if (c.stencil == StencilMode::WriteMask) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

std::vector<Color32> GlBackend::ReadPixels(int x, int y, int width, int height) {
    // Negative sizes count as 0 and give an empty result.
    std::vector<Color32> out(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    if (out.empty()) return out;
    if (!_initialised) Init();
    const float k = _target ? 1.0f : _scale;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Render textures and unscaled screens match the requested size, so the pixels can be read
    // straight into the result, bottom row first.
    if (k == 1.0f) {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    // A scaled screen: read the scaled block and sample it back to size.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * k)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * k)));
    std::vector<Color32> scaled(static_cast<size_t>(sw) * static_cast<size_t>(sh));
    // glReadPixels cannot read a multisampled buffer, so it is resolved first.
    if (_sceneSamples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, 0, 0, _sceneWidth, _sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    }
    glReadPixels(static_cast<GLint>(std::lround(static_cast<float>(x) * k)),
                 static_cast<GLint>(std::lround(static_cast<float>(y) * k)), sw, sh, GL_RGBA, GL_UNSIGNED_BYTE,
                 scaled.data());
    // Puts back the framebuffer replaced for the resolve, so that later draws go where they did
    // before.
    BindCurrentTarget();
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Takes the nearest scaled pixel. The limit matters when rounding shrinks the block:
            // width 5 at scale 0.25 reads 1 pixel, but i = 4 would ask for index 1.
            const int si = std::min(sw - 1, Mathf::SaturateToInt(static_cast<float>(i) * k));
            const int sj = std::min(sh - 1, Mathf::SaturateToInt(static_cast<float>(j) * k));
            out[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
                scaled[static_cast<size_t>(sj) * static_cast<size_t>(sw) + static_cast<size_t>(si)];
        }
    return out;
}

// The address serves only as a key into the three maps and is never followed, so an object already
// being destroyed can be passed. Unknown addresses do nothing.
void GlBackend::Forget(const void* resource) {
    if (auto it = _textures.find(static_cast<const Texture*>(resource)); it != _textures.end()) {
        glDeleteTextures(1, &it->second->id);
        _textures.erase(it);
    }
    if (auto it = _targets.find(static_cast<const RenderTexture*>(resource)); it != _targets.end()) {
        // Moves off the target before deleting it. GL would otherwise fall back to framebuffer 0,
        // which is the wrong place while the scene buffer is in use.
        if (_target == it->first) {
            _target = nullptr;
            BindCurrentTarget();
        }
        glDeleteFramebuffers(1, &it->second->fbo);
        glDeleteTextures(1, &it->second->color);
        glDeleteRenderbuffers(1, &it->second->depth);
        _targets.erase(it);
    }
    if (auto it = _programs.find(static_cast<const Shader*>(resource)); it != _programs.end()) {
        // A failed build has no GL program, but its entry still goes, so a new shader at the same
        // address is compiled afresh.
        if (it->second->id) glDeleteProgram(it->second->id);
        _programs.erase(it);
    }
}

}  // namespace qm
