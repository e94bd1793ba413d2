/*
 * Holds texture pixels on the CPU and tells backends about changes through a version counter.
 * Creating or loading a texture sizes one of two buffers by format, and the single-pixel and block
 * methods reach that buffer through Read and Write. Writing pixels leaves _version alone, so a
 * batch of SetPixel or SetPixels calls must end with Apply before a backend can notice it. Render
 * targets work separately: a shared pool recycles temporary ones, and one shared reference records
 * the active target.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/render/Graphics.h"

namespace qm {

QM_REGISTER_ENUM(TextureFormat) {
    e.Name("TextureFormat").Values(QM_ENUMERATORS(TextureFormat, RGBA32, RGBAFloat));
}
QM_REGISTER_ENUM(FilterMode) {
    e.Name("FilterMode").Values(QM_ENUMERATORS(FilterMode, Point, Bilinear, Trilinear));
}
QM_REGISTER_ENUM(TextureWrapMode) {
    e.Name("TextureWrapMode").Values(QM_ENUMERATORS(TextureWrapMode, Repeat, Clamp, Mirror));
}

// Only the filter and wrap modes are registered as serialized fields; size, format and pixels are
// not, here or in the two derived registrations.
QM_REGISTER(Texture) {
    t.Name("Texture")
        .Abstract()
        .PrivateField<&Texture::_filterMode>("filterMode", SerializeField{})
        .PrivateField<&Texture::_wrapMode>("wrapMode", SerializeField{});
}
QM_REGISTER(Texture2D) { t.Name("Texture2D"); }
QM_REGISTER(RenderTexture) { t.Name("RenderTexture"); }

namespace {

constexpr int MAX_SIZE = 16384;

// Raises zero and negative sizes to 1, so a texture has at least one pixel and WrapIndex never
// divides by zero.
int ClampSize(int v) { return std::clamp(v, 1, MAX_SIZE); }

// Rounds to nearest instead of truncating: 0.5 gives 127.5 and is stored as 128. Values outside
// 0..1 saturate.
uint8_t ToByte(float v) {
    // The negated comparison is deliberate: NaN fails every comparison, so v <= 0 would let it
    // through to lround.
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Maps any pixel index into 0..n-1. The second modulo is needed because % keeps the sign in C++:
// with n = 4, Repeat turns -1 into -1 + 4 = 3.
int WrapIndex(int i, int n, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Repeat: return ((i % n) + n) % n;
        case TextureWrapMode::Mirror: {
            const int period = 2 * n;
            int m = ((i % period) + period) % period;
            // The second half of the period runs backwards, so edge pixels appear twice in a row.
            // With n = 4, index 4 gives 8 - 1 - 4 = 3, and index -1 becomes m = 7 and gives 0.
            return m < n ? m : period - 1 - m;
        }
        case TextureWrapMode::Clamp: break;
    }
    return std::clamp(i, 0, n - 1);
}

}  // namespace

Texture2D* Texture2D::Create(int width, int height, TextureFormat format) {
    auto* t = ScriptableObject::CreateInstance<Texture2D>();
    t->_width = ClampSize(width);
    t->_height = ClampSize(height);
    t->_format = format;
    t->Allocate();
    return t;
}

// Fills the buffer that matches _format and leaves the other empty; Read and Write rely on this
// when they pick a buffer by format. The old contents are lost, and the version moves without a
// call to Apply.
void Texture2D::Allocate() {
    const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _bytes.clear();
    _floats.clear();
    if (_format == TextureFormat::RGBAFloat)
        _floats.assign(n, Color(0, 0, 0, 0));
    else
        _bytes.assign(n * 4, 0);
    ++_version;
}

Texture2D* Texture2D::LoadImageFile(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    // stb_image delivers the top row first by default, while pixels here are stored bottom row
    // first. The _thread variant sets the flip for the calling thread only.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 forces RGBA output whatever the file holds, so the copy below can count on four
    // bytes per pixel; channels reports the file's own count and is not used.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogError("Texture: cannot read image " + file);
        return nullptr;
    }
    // Must come before Create, which would clamp an oversized image to a smaller buffer than the
    // copy below fills.
    if (w < 1 || h < 1 || w > MAX_SIZE || h > MAX_SIZE) {
        stbi_image_free(data);
        Debug::LogError("Texture: image " + file + " is too large");
        return nullptr;
    }
    Texture2D* t = Create(w, h, TextureFormat::RGBA32);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t->_bytes.begin());
    stbi_image_free(data);
    // The name is the file name without folder and last extension: "ui/icon.large.png" gives
    // "icon.large".
    const auto slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    t->SetName(dot == std::string::npos ? name : name.substr(0, dot));
    return t;
}

Object* Texture2D::LoadAssetFile(const std::string& file, const std::string&) { return LoadImageFile(file); }

namespace {
Texture2D* MakeShared(const char* name, Color32 a, Color32 b) {
    Texture2D* t = Texture2D::Create(4, 4);
    std::vector<Color32> px(16);
    // Builds a checkerboard of 2x2 blocks: pixels 0 and 1 give 0 and take a, pixels 2 and 3 give 1
    // and take b, and from pixel 8 on, i / 8 adds 1 and swaps the two.
    for (int i = 0; i < 16; ++i) px[static_cast<size_t>(i)] = ((i % 4) / 2 + (i / 8)) % 2 ? b : a;
    t->SetPixels32(px);
    t->Apply();
    t->SetName(name);
    t->SetFilterMode(FilterMode::Point);
    t->SetWrapMode(TextureWrapMode::Repeat);
    return t;
}
}  // namespace

// Built on first use and kept by the static reference; built again if that reference no longer
// holds a live texture. Callers share one instance, so a change made to it shows up everywhere it
// is used.
Texture2D* Texture2D::whiteTexture() {
    static Ref<Texture2D> t;
    if (!t) t = MakeShared("white", {255, 255, 255, 255}, {255, 255, 255, 255});
    return t.Get();
}

Texture2D* Texture2D::blackTexture() {
    static Ref<Texture2D> t;
    if (!t) t = MakeShared("black", {0, 0, 0, 255}, {0, 0, 0, 255});
    return t.Get();
}

Texture2D* Texture2D::placeholderTexture() {
    static Ref<Texture2D> t;
    if (!t) t = MakeShared("missing", {255, 0, 255, 255}, {40, 0, 40, 255});
    return t.Get();
}

void Texture2D::RequireReadable() const {
    if (!_readable) throw InvalidOperationException("Texture '" + name() + "' is not readable");
}

void Texture2D::CheckBlock(int x, int y, int w, int h, size_t count) const {
    // Compares x with _width - w instead of x + w with _width, so large arguments cannot overflow.
    // An empty block is accepted, even at x == _width.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x > _width - w || y > _height - h)
        throw ArgumentException("Block (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) +
                                    ", " + std::to_string(h) + ") lies outside the texture",
                                "x");
    if (count != static_cast<size_t>(w) * static_cast<size_t>(h))
        throw ArgumentException("Array size must be width * height of the block", "colors");
}

// i is a pixel index, row times width plus column, and is not range-checked here; callers must
// wrap or check coordinates first.
Color Texture2D::Read(size_t i) const {
    if (_format == TextureFormat::RGBAFloat) return _floats[i];
    const uint8_t* p = &_bytes[i * 4];
    return Color32(p[0], p[1], p[2], p[3]);
}

void Texture2D::Write(size_t i, const Color& c) {
    if (_format == TextureFormat::RGBAFloat) {
        _floats[i] = c;
        return;
    }
    uint8_t* p = &_bytes[i * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

// Coordinates outside the texture follow the wrap mode on both axes, so this does not fail on
// them; SetPixel ignores such coordinates instead.
Color Texture2D::GetPixel(int x, int y) const {
    RequireReadable();
    x = WrapIndex(x, _width, _wrapMode);
    y = WrapIndex(y, _height, _wrapMode);
    return Read(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x));
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    RequireReadable();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    Write(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x), color);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, _width, _height); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    RequireReadable();
    // Negative sizes count as 0 here and are then rejected by the range check, so reserve sees
    // only valid sizes. The count matches the block by construction.
    CheckBlock(x, y, w, h, static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)));
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.push_back(Read(static_cast<size_t>(y + j) * static_cast<size_t>(_width) + static_cast<size_t>(x + i)));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, _width, _height, colors); }

void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    RequireReadable();
    CheckBlock(x, y, w, h, colors.size());
    size_t k = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            Write(static_cast<size_t>(y + j) * static_cast<size_t>(_width) + static_cast<size_t>(x + i), colors[k++]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    RequireReadable();
    const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    std::vector<Color32> out(n);
    for (size_t i = 0; i < n; ++i) {
        if (_format == TextureFormat::RGBAFloat)
            out[i] = Color32(_floats[i]);
        else
            out[i] = {_bytes[i * 4], _bytes[i * 4 + 1], _bytes[i * 4 + 2], _bytes[i * 4 + 3]};
    }
    return out;
}

// Copies bytes directly for RGBA32, without the float round trip and rounding of Write. The array
// must cover the whole texture.
void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    RequireReadable();
    CheckBlock(0, 0, _width, _height, colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        if (_format == TextureFormat::RGBAFloat) {
            _floats[i] = colors[i];
        } else {
            _bytes[i * 4] = colors[i].r;
            _bytes[i * 4 + 1] = colors[i].g;
            _bytes[i * 4 + 2] = colors[i].b;
            _bytes[i * 4 + 3] = colors[i].a;
        }
    }
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    RequireReadable();
    if (!std::isfinite(u) || !std::isfinite(v)) return Color(0, 0, 0, 0);
    // Pixel centres lie at half-integers, hence the -0.5. With a width of 4, u = 0.5 gives fx =
    // 1.5, so pixels 1 and 2 are blended equally; u = 0.125 hits the centre of pixel 0 exactly.
    const float fx = u * static_cast<float>(_width) - 0.5f;
    const float fy = v * static_cast<float>(_height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    // Far outside the texture the integer cell would overflow: clamp first.
    const int x0 = Mathf::SaturateToInt(std::clamp(x0f, -1e8f, 1e8f));
    const int y0 = Mathf::SaturateToInt(std::clamp(y0f, -1e8f, 1e8f));
    // Each neighbour goes through GetPixel and is wrapped by itself, so with Repeat the right edge
    // blends into the left one.
    const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0);
    const Color c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    return Color::LerpUnclamped(Color::LerpUnclamped(a, b, tx), Color::LerpUnclamped(c, d, tx), ty);
}

bool Texture2D::Reinitialize(int width, int height) {
    RequireReadable();
    _width = ClampSize(width);
    _height = ClampSize(height);
    Allocate();
    return true;
}

// Bumps the version even if no pixel changed. Giving up readability is final for this object:
// nothing here sets _readable back, and pixel access and Reinitialize then throw.
void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    ++_version;
    if (makeNoLongerReadable) _readable = false;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    RequireReadable();
    const int sx = Mathf::FloorToInt(source.x), sy = Mathf::FloorToInt(source.y);
    int w = Mathf::FloorToInt(source.width), h = Mathf::FloorToInt(source.height);
    // Cuts the block to the space right of destX: with a width of 64 and destX = 60, a 10-pixel
    // source shrinks to 4. A negative destination copies nothing rather than a shifted part.
    w = std::clamp(w, 0, _width - std::clamp(destX, 0, _width));
    h = std::clamp(h, 0, _height - std::clamp(destY, 0, _height));
    if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return;
    const std::vector<Color32> px = Graphics::backend().ReadPixels(sx, sy, w, h);
    // A backend that returns a different number of pixels leaves the texture unchanged, which
    // keeps the indexing below in range.
    if (px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            Write(static_cast<size_t>(destY + j) * static_cast<size_t>(_width) + static_cast<size_t>(destX + i),
                  px[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)]);
}

void Texture2D::OnDestroy() { Graphics::backend().Forget(this); }

// Render textures.

namespace {
std::vector<Ref<RenderTexture>>& TemporaryPool() {
    static std::vector<Ref<RenderTexture>> pool;
    return pool;
}
Ref<RenderTexture>& ActiveTarget() {
    static Ref<RenderTexture> active;
    return active;
}
}  // namespace

RenderTexture* RenderTexture::Create(int width, int height, int depthBits, TextureFormat format) {
    auto* t = ScriptableObject::CreateInstance<RenderTexture>();
    t->_width = ClampSize(width);
    t->_height = ClampSize(height);
    t->_depthBits = depthBits;
    t->_format = format;
    t->_pixels.assign(static_cast<size_t>(t->_width) * static_cast<size_t>(t->_height), Color32(0, 0, 0, 0));
    t->_created = true;
    return t;
}

// Reuses a free pooled target only if size, depth and format all match. A reused target keeps the
// pixels, filter and wrap mode of its last use, so callers must set or clear what they depend on.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, TextureFormat format) {
    width = ClampSize(width);
    height = ClampSize(height);
    auto& pool = TemporaryPool();
    // Drops references to destroyed targets first, because the search below dereferences each
    // entry.
    std::erase_if(pool, [](const Ref<RenderTexture>& r) { return !r; });
    for (auto& r : pool)
        if (!r->_temporaryInUse && r->_width == width && r->_height == height && r->_depthBits == depthBits &&
            r->_format == format) {
            r->_temporaryInUse = true;
            return r.Get();
        }
    RenderTexture* t = Create(width, height, depthBits, format);
    t->SetName("TempBuffer " + std::to_string(pool.size()));
    t->_temporary = true;
    t->_temporaryInUse = true;
    pool.emplace_back(t);
    return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    // Ignores null, destroyed and non-pooled targets. The pool keeps its reference, so releasing
    // only marks the target as free.
    if (!texture || !texture->IsAlive() || !texture->_temporary) return;
    texture->_temporaryInUse = false;
    if (ActiveTarget().Unchecked() == texture) ActiveTarget().Reset();
}

RenderTexture* RenderTexture::active() { return ActiveTarget().Get(); }

// Updates both the reference that active() reports and the backend's drawing target; null selects
// the screen.
void RenderTexture::SetActive(RenderTexture* texture) {
    ActiveTarget() = texture;
    Graphics::backend().SetTarget(texture);
}

// Size, format and _pixels stay as they are; the Create() without arguments sets the created flag
// again.
void RenderTexture::Release() {
    Graphics::backend().Forget(this);
    _created = false;
}

void RenderTexture::OnDestroy() {
    if (ActiveTarget().Unchecked() == this) ActiveTarget().Reset();
    Graphics::backend().Forget(this);
}

}  // namespace qm
