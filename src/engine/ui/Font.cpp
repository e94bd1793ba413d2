/*
 * Turns text into glyphs in a one-byte-per-pixel distance field atlas. A glyph that is not cached
 * goes through AddGlyph, which loads the faces on first use, and then Render, which picks a face,
 * rasterises with FreeType and asks Pack for room, growing the atlas when it is full. The cached
 * GlyphInfo keeps pixel positions, which stay valid when the atlas grows. Changes to the pixels
 * raise _contentVersion, and texture() compares it with _uploadedVersion to decide whether to
 * upload.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/render/Texture.h"

namespace qm {

QM_REGISTER_ENUM(FontStyle) {
    e.Name("FontStyle").Values(QM_ENUMERATORS(FontStyle, Normal, Bold, Italic, BoldAndItalic, Underline));
}

QM_REGISTER(Font) { t.Name("Font").Field<&Font::fontNames>("fontNames"); }

// ---- UTF-8 ----

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    // No input byte yields more than one code point, so this reservation is enough.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        uint32_t cp;
        size_t len;
        // The lead byte gives the length and the top bits, and each continuation byte adds six
        // more. For E4 BD A0: cp starts as 4 with len 3, becomes 0x13D, then 0x4F60.
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1Fu; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0Fu; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07u; len = 4; }
        else { out.push_back(Font::REPLACEMENT_CHARACTER); ++i; continue; }
        // For a sequence cut off by the end of the text just the lead byte is replaced; the bytes
        // after it are decoded afresh.
        if (i + len > n) {
            out.push_back(Font::REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        static const uint32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
        // MIN is indexed by sequence length. C0 80 decodes to 0, which is below MIN[2] = 0x80, so
        // it is refused; decoding resumes at the next byte, and the stray 80 gives a second
        // replacement character.
        if (!ok || cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(Font::REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    // Replacing unencodable values first means that whatever is appended is valid UTF-8 which
    // DecodeUtf8 reads back as one code point.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Font::REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- faces ----

namespace {

// The initialiser runs once, so a failed start is remembered as null and not tried again;
// EnsureFaces then opens no face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Debug::LogError("Font: FreeType could not start; text draws nothing");
            return static_cast<FT_Library>(nullptr);
        }
        // Both renderers need the same spread: "sdf" works from outlines and "bsdf" from bitmaps.
        // Render makes a bitmap first, so its distance fields come from "bsdf".
        FT_Int spread = Font::SPREAD;
        FT_Property_Set(l, "sdf", "spread", &spread);
        FT_Property_Set(l, "bsdf", "spread", &spread);
        return l;
    }();
    return lib;
}

const char* const SYSTEM_DIRS[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy",
                                   "/usr/share/fonts/truetype", "/usr/share/fonts"};

// A name containing a slash is tried as a path first. Otherwise each directory is tried in order,
// without descending into it, with the bare name and then the three extensions. An empty result
// means that no file was found. The error_code overload keeps an unreadable path from throwing.
std::string ResolveFace(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.find('/') != std::string::npos && fs::is_regular_file(name, ec)) return name;
    for (const char* dir : SYSTEM_DIRS)
        for (const char* ext : {"", ".ttf", ".ttc", ".otf"}) {
            fs::path p = fs::path(dir) / (name + ext);
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    return {};
}

const std::vector<std::string>& FallbackFaces() {
    static const std::vector<std::string> f{"DejaVuSans", "wqy-microhei"};
    return f;
}

}  // namespace

// Owns one FreeType face, closed with the object. Defined here so that the header needs no
// FreeType includes.
struct Font::Face {
    FT_Face face = nullptr;
    std::string path;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defaulted here rather than in the header because destroying the unique_ptrs in _faces needs the
// complete Face type.
Font::~Font() = default;

Font* Font::Create(std::vector<std::string> faces) {
    Font* f = ScriptableObject::CreateInstance<Font>();
    f->fontNames = std::move(faces);
    return f;
}

Font* Font::defaultFont() {
    static Ref<Font> font;
    // The Ref tests false on the first call and once the font has been destroyed, and a new one is
    // made in both cases.
    if (!font) {
        font = Create({"DejaVuSans", "wqy-microhei"});
        font->SetName("Default");
        Object::DontDestroyOnLoad(font.Get());
    }
    return font.Get();
}

Font* Font::Load(const std::string& path) {
    if (Font* f = Resources::Load<Font>(path)) return f;
    static std::unordered_map<std::string, Ref<Font>> builtIn;
    // The cache is keyed by path, so "Chinese" and "Mobile/Chinese" give two fonts, each with its
    // own atlas. The default font returned for an unknown path is not stored under that path, so
    // the warning repeats on each such call.
    auto it = builtIn.find(path);
    if (it != builtIn.end() && it->second) return it->second.Get();
    Font* f = nullptr;
    if (path == "Default" || path == "Latin") f = Create({"DejaVuSans", "wqy-microhei"});
    else if (path == "Chinese" || path == "Mobile/Chinese") f = Create({"wqy-microhei", "DejaVuSans"});
    if (!f) {
        Debug::LogWarning("Font '" + path + "' not found; using the default font");
        return defaultFont();
    }
    f->SetName(path);
    Object::DontDestroyOnLoad(f);
    builtIn[path] = f;
    return f;
}

void Font::EnsureFaces() {
    if (_facesLoaded) return;
    // Faces are resolved once per font: changing fontNames after this point has no effect.
    _facesLoaded = true;
    FT_Library lib = Library();
    std::vector<std::string> names = fontNames;
    // Fallbacks go behind the font's own names, and one already listed keeps its place, which is
    // how a Chinese font can prefer its own face for Latin letters too.
    for (const auto& f : FallbackFaces())
        if (std::find(names.begin(), names.end(), f) == names.end()) names.push_back(f);
    for (const auto& n : names) {
        std::string p = ResolveFace(n);
        if (p.empty()) {
            Debug::LogWarning("Font: no face file for '" + n + "'");
            continue;
        }
        if (!lib) break;
        auto face = std::make_unique<Face>();
        face->path = p;
        if (FT_New_Face(lib, p.c_str(), 0, &face->face) != 0) {
            Debug::LogWarning("Font: cannot open " + p);
            face->face = nullptr;
            continue;
        }
        FT_Set_Pixel_Sizes(face->face, 0, BASE_SIZE);
        _faces.push_back(std::move(face));
    }
    if (!_faces.empty()) {
        // The first face that opened sets the line metrics for the whole font, even for characters
        // drawn from another face. FreeType gives them in 1/64 pixel: 1920 means 30 pixels.
        const FT_Size_Metrics& m = _faces.front()->face->size->metrics;
        _ascender = static_cast<float>(m.ascender) / 64.0f;
        _descender = static_cast<float>(m.descender) / 64.0f;
    } else {
        // Without a face the metrics are 25.6 and -6.4, so lineHeight() is still 32 and text
        // layout gets no zero height.
        _ascender = BASE_SIZE * 0.8f;
        _descender = -BASE_SIZE * 0.2f;
    }
    _atlasW = _atlasH = 512;
    _atlas.assign(static_cast<size_t>(_atlasW) * static_cast<size_t>(_atlasH), 0);
    // A solid block for underlines in the corner.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) _atlas[static_cast<size_t>(y * _atlasW + x)] = 255;
    // The first shelf starts beside the 4x4 block, leaving one empty pixel to its right and above
    // it so that glyphs don't touch it.
    _shelfX = 5;
    _shelfY = 0;
    _shelfH = 5;
}

float Font::ascender() const {
    // Faces load on the first query, so this const getter has to cast constness away; the result
    // does not depend on whether a glyph was requested before.
    const_cast<Font*>(this)->EnsureFaces();
    return _ascender;
}

float Font::descender() const {
    const_cast<Font*>(this)->EnsureFaces();
    return _descender;
}

float Font::lineHeight() const { return ascender() - descender(); }

// Returns the first face, in list order, that has the character; FreeType's glyph index 0 means it
// has none. The faces must be loaded already.
Font::Face* Font::FaceFor(uint32_t cp) {
    for (auto& f : _faces)
        if (FT_Get_Char_Index(f->face, cp) != 0) return f.get();
    return nullptr;
}

bool Font::HasCharacter(uint32_t cp) const {
    const_cast<Font*>(this)->EnsureFaces();
    return const_cast<Font*>(this)->FaceFor(cp) != nullptr;
}

// Places glyphs left to right on shelves as high as their tallest glyph, with one pixel of padding
// to the right and above. On a 512 wide atlas with _shelfX at 480, a glyph 40 wide needs 521, so
// it opens a new shelf at x 0. Returns false, with x and y untouched, when the atlas would have to
// exceed MAX_ATLAS_SIZE.
bool Font::Pack(int w, int h, int& x, int& y) {
    const int pad = 1;
    for (;;) {
        if (w + pad > _atlasW || h + pad > _atlasH) {
            if (_atlasW >= MAX_ATLAS_SIZE) return false;
            Grow();
            continue;
        }
        if (_shelfX + w + pad > _atlasW) {
            _shelfY += _shelfH;
            _shelfX = 0;
            _shelfH = 0;
        }
        if (_shelfY + h + pad > _atlasH) {
            if (_atlasH >= MAX_ATLAS_SIZE) return false;
            Grow();
            continue;
        }
        x = _shelfX;
        y = _shelfY;
        _shelfX += w + pad;
        _shelfH = std::max(_shelfH, h + pad);
        return true;
    }
}

// Doubles both sides up to the limit: 512, 1024, 2048, 4096. Rows are copied one at a time because
// the row length changes. Glyphs keep their pixel positions, but UVs divided by the atlas size
// move, hence the new _atlasVersion.
void Font::Grow() {
    int nw = std::min(MAX_ATLAS_SIZE, _atlasW * 2);
    int nh = std::min(MAX_ATLAS_SIZE, _atlasH * 2);
    std::vector<uint8_t> n(static_cast<size_t>(nw) * static_cast<size_t>(nh), 0);
    for (int y = 0; y < _atlasH; ++y)
        std::memcpy(&n[static_cast<size_t>(y) * static_cast<size_t>(nw)], &_atlas[static_cast<size_t>(y) * static_cast<size_t>(_atlasW)],
                    static_cast<size_t>(_atlasW));
    _atlas.swap(n);
    // The current shelf keeps going on the wider rows.
    _atlasW = nw;
    _atlasH = nh;
    ++_atlasVersion;
    ++_contentVersion;
}

GlyphInfo Font::Render(uint32_t cp, FontStyle style) {
    GlyphInfo g;
    g.codepoint = cp;
    Face* f = FaceFor(cp);
    FT_UInt index = 0;
    if (f) {
        index = FT_Get_Char_Index(f->face, cp);
    } else {
        // The index stays 0, which is the box glyph of the first face. With no face at all the
        // glyph is just a gap of 16 pixels.
        g.missing = true;
        if (_faces.empty()) {
            g.advance = BASE_SIZE * 0.5f;
            return g;
        }
        f = _faces.front().get();
    }
    FT_Face face = f->face;
    FT_Set_Pixel_Sizes(face, 0, BASE_SIZE);
    if (HasStyle(style, FontStyle::Italic)) {
        // In 16.16 fixed point 0x3800 is 0.21875, so a point 32 pixels above the baseline moves 7
        // pixels to the right.
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    FT_Error err = FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    // The transform stays on the face until cleared, and clearing it before the error check keeps
    // a failed load from slanting later upright glyphs.
    if (HasStyle(style, FontStyle::Italic)) FT_Set_Transform(face, nullptr, nullptr);
    if (err != 0) {
        g.advance = BASE_SIZE * 0.5f;
        g.missing = true;
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    float extra = 0.0f;
    if (HasStyle(style, FontStyle::Bold) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // In 1/64 pixel: 32 * 64 / 24 gives 85, about 1.33 pixels. The advance grows by the same
        // amount so that thickened letters don't crowd each other.
        const FT_Pos strength = BASE_SIZE * 64 / 24;
        FT_Outline_Embolden(&slot->outline, strength);
        extra = static_cast<float>(strength) / 64.0f;
    }
    g.advance = static_cast<float>(slot->advance.x) / 64.0f + extra;
    // Coverage first, then the distance field from it: the bitmap path is
    // many times faster than the outline one at the same quality here.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0 &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        int x = 0, y = 0;
        // Pack may grow the atlas, which replaces _atlas and _atlasW, so the destination pointer
        // is worked out after it.
        if (w > 0 && h > 0 && Pack(w, h, x, y)) {
            // With y 20 and h 10, bitmap row 0 goes to atlas row 29 and row 9 to row 20.
            for (int row = 0; row < h; ++row) {
                const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                // Atlas rows go upwards: the bitmap's top row lands highest.
                uint8_t* dst = &_atlas[static_cast<size_t>(y + h - 1 - row) * static_cast<size_t>(_atlasW) + static_cast<size_t>(x)];
                std::memcpy(dst, src, static_cast<size_t>(w));
            }
            g.width = w;
            g.height = h;
            g.atlasX = x;
            g.atlasY = y;
            // Read after the distance field pass, which moves these offsets outwards by the border
            // it adds.
            g.bearingX = static_cast<float>(slot->bitmap_left);
            g.bearingY = static_cast<float>(slot->bitmap_top);
            ++_contentVersion;
        } else if (w > 0 && h > 0) {
            // The glyph keeps its advance with a size of zero, so the text leaves a gap. AddGlyph
            // caches that result, so the error comes once per character and style.
            Debug::LogError("Font: the glyph atlas is full; a character is left out");
        }
    }
    return g;
}

const GlyphInfo& Font::AddGlyph(uint32_t cp, FontStyle style) {
    EnsureFaces();
    // The key keeps the bold and italic bits and drops Underline (4), so underlined text shares
    // the plain glyphs. A bold 'A' has the key 0x41 * 4 + 1 = 0x105.
    uint64_t key = GlyphKey(cp, style);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    GlyphInfo g = Render(cp, style);
    // References to unordered_map elements survive rehashing, so the returned glyph stays valid
    // while later ones are added, including by listeners of textureRebuilt.
    auto& slot = _glyphs[key];
    slot = g;
    textureRebuilt.Invoke(this);
    return slot;
}

bool Font::RequestCharactersInTexture(const std::string& utf8, FontStyle style) {
    bool all = true;
    for (uint32_t cp : DecodeUtf8(utf8)) {
        // Blanks need no picture, so a face without them doesn't make the result false.
        if (cp == '\n' || cp == '\r' || cp == '\t' || cp == ' ') continue;
        // GetGlyph stands left of the && so that the remaining characters are still added after
        // one was missing.
        all = !GetGlyph(cp, style).missing && all;
    }
    return all;
}

Texture2D* Font::texture() {
    EnsureFaces();
    if (!_texture) {
        _texture = Texture2D::Create(_atlasW, _atlasH);
        _texture->SetName(name() + " Atlas");
        // _contentVersion starts at 1, so 0 forces an upload into a newly made texture, including
        // one that replaces a destroyed texture.
        _uploadedVersion = 0;
    }
    // Glyphs added between two calls share one upload, which sends the whole atlas.
    if (_uploadedVersion != _contentVersion) {
        if (_texture->width() != _atlasW || _texture->height() != _atlasH) _texture->Reinitialize(_atlasW, _atlasH);
        std::vector<Color32> px(_atlas.size());
        for (size_t i = 0; i < _atlas.size(); ++i) px[i] = {255, 255, 255, _atlas[i]};
        _texture->SetPixels32(px);
        _texture->Apply(false);
        _uploadedVersion = _contentVersion;
    }
    return _texture.Get();
}

}  // namespace qm
