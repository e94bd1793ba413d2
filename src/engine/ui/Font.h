#pragma once
// Fonts: FreeType faces rendered as signed distance fields into one glyph
// atlas per font that grows while the game runs as characters are asked for.
// A font lists its face files; a character missing from them is taken from
// the fallback faces (DejaVu Sans for Latin, WenQuanYi Micro Hei for
// Chinese), and one missing from every face draws the first face's box glyph.
// Glyphs are rendered once at BASE_SIZE pixels and scaled for every size.
//   FontStyle, GlyphInfo   a glyph's place in the atlas and its metrics
//   Font
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Rect.h"

namespace qm {

class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3, Underline = 4 };
QM_DECLARE_ENUM(FontStyle)
constexpr bool HasStyle(FontStyle s, FontStyle flag) { return (static_cast<int>(s) & static_cast<int>(flag)) != 0; }
constexpr FontStyle operator|(FontStyle a, FontStyle b) { return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b)); }

// One glyph at BASE_SIZE: metrics in pixels, its place in the atlas.
struct GlyphInfo {
    uint32_t codepoint = 0;
    float advance = 0.0f;
    float bearingX = 0.0f;  // left edge of the bitmap from the pen
    float bearingY = 0.0f;  // top edge of the bitmap above the baseline
    int width = 0;          // bitmap size (spread included)
    int height = 0;
    int atlasX = 0;
    int atlasY = 0;
    bool missing = false;   // drawn as the box
};

class Font : public ScriptableObject {
    QM_OBJECT(Font, ScriptableObject)
public:
    static constexpr int BASE_SIZE = 32;
    static constexpr int SPREAD = 4;
    static constexpr int MAX_ATLAS_SIZE = 4096;
    static constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

    // Face files or names ("DejaVuSans", "wqy-microhei", a path), tried in order.
    std::vector<std::string> fontNames;

    // A font resource by path (Resources, then the built-in names
    // "Default", "Latin" and "Chinese"); an unknown path logs a warning and
    // gives the default font.
    static Font* Load(const std::string& path);
    // DejaVu Sans with WenQuanYi Micro Hei behind it.
    static Font* defaultFont();
    static Font* Create(std::vector<std::string> faces);

    // The glyph of a character in a style, added to the atlas on first use.
    const GlyphInfo& GetGlyph(uint32_t codepoint, FontStyle style) {
        if (_facesLoaded) {
            auto it = _glyphs.find(GlyphKey(codepoint, style));
            if (it != _glyphs.end()) return it->second;
        }
        return AddGlyph(codepoint, style);
    }
    bool HasCharacter(uint32_t codepoint) const;
    // Adds every character of the text; false when one had to be a box.
    bool RequestCharactersInTexture(const std::string& utf8, FontStyle style = FontStyle::Normal);
    // Line metrics at BASE_SIZE, pixels.
    float ascender() const;
    float descender() const;  // negative below the baseline
    float lineHeight() const;

    // The atlas: one byte per pixel, 255 deep inside a glyph, 128 on its edge.
    int atlasWidth() const { return _atlasW; }
    int atlasHeight() const { return _atlasH; }
    const std::vector<uint8_t>& atlasPixels() const { return _atlas; }
    // A fully inside area for solid quads (underlines), pixels.
    Rect solidRect() const { return {1.0f, 1.0f, 2.0f, 2.0f}; }
    // Bumped whenever the atlas grows (UVs move); texts rebuild on change.
    uint64_t atlasVersion() const { return _atlasVersion; }
    size_t glyphCount() const { return _glyphs.size(); }
    // The atlas as a texture (alpha = distance), uploaded when changed.
    Texture2D* texture();
    // Raised after glyphs were added.
    EngineEvent<Font*> textureRebuilt;

    ~Font() override;

private:
    struct Face;
    static uint64_t GlyphKey(uint32_t codepoint, FontStyle style) {
        return (static_cast<uint64_t>(codepoint) << 2) | (static_cast<uint64_t>(style) & 3u);
    }
    const GlyphInfo& AddGlyph(uint32_t codepoint, FontStyle style);
    void EnsureFaces();
    Face* FaceFor(uint32_t codepoint);
    bool Pack(int w, int h, int& x, int& y);
    void Grow();
    GlyphInfo Render(uint32_t codepoint, FontStyle style);

    std::vector<std::unique_ptr<Face>> _faces;
    bool _facesLoaded = false;
    std::unordered_map<uint64_t, GlyphInfo> _glyphs;
    std::vector<uint8_t> _atlas;
    int _atlasW = 0;
    int _atlasH = 0;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfH = 0;
    uint64_t _atlasVersion = 1;
    uint64_t _uploadedVersion = 0;
    uint64_t _contentVersion = 1;
    Ref<Texture2D> _texture;
    float _ascender = 0.0f;
    float _descender = 0.0f;
};

// UTF-8 to code points; every invalid sequence becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace qm
