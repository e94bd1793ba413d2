#pragma once
// Textures. A Texture2D keeps its pixels on the CPU (isReadable) until
// Apply(makeNoLongerReadable = true); backends upload it again whenever
// Apply bumped its version. Pixels are stored bottom row first.
// RenderTexture is a drawing target of the backend; GetTemporary hands out
// pooled targets of a size, ReleaseTemporary gives them back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ScriptableObject.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTypes.h"

namespace qm {

class Texture : public ScriptableObject {
    QM_OBJECT(Texture, ScriptableObject)
public:
    int width() const { return _width; }
    int height() const { return _height; }
    FilterMode filterMode() const { return _filterMode; }
    void SetFilterMode(FilterMode mode) { _filterMode = mode; ++_version; }
    TextureWrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(TextureWrapMode mode) { _wrapMode = mode; ++_version; }
    // Bumped by every change a backend must upload.
    uint64_t version() const { return _version; }

protected:
    Texture() = default;
    int _width = 0;
    int _height = 0;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Clamp;
    uint64_t _version = 1;
};

class Texture2D : public Texture {
    QM_OBJECT(Texture2D, Texture)
public:
    // Sizes are clamped to 1..16384; new pixels are transparent black.
    static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // Decodes a PNG/JPG/TGA file; null (logged) when it cannot.
    static Texture2D* LoadImageFile(const std::string& file);
    // Shared 4x4 textures: opaque white, opaque black, the magenta placeholder.
    static Texture2D* whiteTexture();
    static Texture2D* placeholderTexture();
    static Texture2D* blackTexture();

    TextureFormat format() const { return _format; }
    bool isReadable() const { return _readable; }

    // InvalidOperationException when the texture is not readable; the block
    // forms take x, y, width, height in pixels inside the texture
    // (ArgumentException outside it, or for a wrong array size).
    Color GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);
    // Bilinear sample at normalised coordinates (wrap mode applied).
    Color GetPixelBilinear(float u, float v) const;
    // Changes the size; the pixels are cleared.
    bool Reinitialize(int width, int height);
    // Makes the pixel changes visible to the backend.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Copies a block of the active target (RenderTexture::active, else the
    // screen) into this texture at (destX, destY); call Apply to upload.
    void ReadPixels(const Rect& source, int destX, int destY);

    // For backends: RGBA8 bytes (RGBA32) or floats (RGBAFloat), bottom row first.
    const std::vector<uint8_t>& rawBytes() const { return _bytes; }
    const std::vector<Color>& rawFloats() const { return _floats; }

    // The file loader for ".png" assets.
    static Object* LoadAssetFile(const std::string& file, const std::string& assetPath);

protected:
    void OnDestroy() override;

private:
    void RequireReadable() const;
    void CheckBlock(int x, int y, int w, int h, size_t count) const;
    Color Read(size_t i) const;
    void Write(size_t i, const Color& c);
    void Allocate();

    TextureFormat _format = TextureFormat::RGBA32;
    bool _readable = true;
    std::vector<uint8_t> _bytes;
    std::vector<Color> _floats;
};

class RenderTexture : public Texture {
    QM_OBJECT(RenderTexture, Texture)
public:
    static RenderTexture* Create(int width, int height, int depthBits = 24, TextureFormat format = TextureFormat::RGBA32);
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 24,
                                       TextureFormat format = TextureFormat::RGBA32);
    static void ReleaseTemporary(RenderTexture* texture);
    // The target that ReadPixels reads and Graphics draws into; null is the screen.
    static RenderTexture* active();
    static void SetActive(RenderTexture* texture);

    int depth() const { return _depthBits; }
    TextureFormat format() const { return _format; }
    bool IsCreated() const { return _created; }
    bool Create() { _created = true; return true; }
    void Release();
    // Pixel copy kept by the backend for tests and read-back.
    std::vector<Color32>& pixels() { return _pixels; }
    const std::vector<Color32>& pixels() const { return _pixels; }

protected:
    void OnDestroy() override;

private:
    int _depthBits = 24;
    TextureFormat _format = TextureFormat::RGBA32;
    bool _created = false;
    bool _temporaryInUse = false;
    bool _temporary = false;
    std::vector<Color32> _pixels;
};

}  // namespace qm
