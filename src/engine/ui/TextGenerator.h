#pragma once
// Lays text out in a font: lines break at spaces in Latin text and anywhere
// between CJK characters (never before closing CJK punctuation), '\n' always;
// horizontally the text wraps at the rectangle or overflows it, vertically whole
// lines that do not fit are cut or overflow.
//   HorizontalWrapMode, VerticalWrapMode, TextGenerationSettings   the input
//   UILineInfo, UICharInfo                                         the lines and characters laid out
//   TextGenerator
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
QM_DECLARE_ENUM(HorizontalWrapMode)
QM_DECLARE_ENUM(VerticalWrapMode)

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color32 color{255, 255, 255, 255};
};

struct UILineInfo {
    int startCharIdx = 0;  // code point index
    int endCharIdx = 0;    // one past the last, before the break
    float height = 0.0f;
    float topY = 0.0f;     // local y of the line's top
    float width = 0.0f;
};

struct UICharInfo {
    Vector2 cursorPos;  // left edge at the line's baseline, local space
    float charWidth = 0.0f;
    int line = -1;      // -1: cut off
};

// Lays text out into quads; reused by Text and the input field's caret.
class TextGenerator {
public:
    static constexpr int MAX_FONT_SIZE = 512;

    // Fills the vertices and line and character infos; false when nothing
    // could be laid out (no font, size 0).
    bool Populate(const std::string& text, const TextGenerationSettings& settings);
    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<UILineInfo>& lines() const { return _lines; }
    // One entry per code point plus one for the end of the text.
    const std::vector<UICharInfo>& characters() const { return _chars; }
    int characterCountVisible() const { return _visible; }
    int fontSizeUsedForBestFit() const { return _sizeUsed; }
    // Sizes of the text for the settings, without cutting lines.
    float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
    float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

private:
    struct Line {
        int start, end;  // code point range, end exclusive
        float width;
    };
    // Each code point's glyph, asked of the font once per layout (null for
    // line breaks; a tab's is the space's), and its class for line breaking.
    void LookUpGlyphs(const std::vector<uint32_t>& cps, Font* font, FontStyle style);
    // The pen advance of each code point at a scale, from the looked-up glyphs.
    const std::vector<float>& ScaleAdvances(const std::vector<uint32_t>& cps, float scale);
    static std::vector<Line> Break(const std::vector<uint8_t>& classes, const std::vector<float>& advances, float maxWidth);
    bool Fits(const std::vector<uint32_t>& cps, const TextGenerationSettings& s, int size);
    std::vector<const GlyphInfo*> _glyphs;
    std::vector<float> _advances;
    std::vector<uint8_t> _classes;
    std::vector<UIVertex> _vertices;
    std::vector<UILineInfo> _lines;
    std::vector<UICharInfo> _chars;
    int _visible = 0;
    int _sizeUsed = 0;
};

namespace ui_detail {
// A font size within 0..TextGenerator::MAX_FONT_SIZE.
int ClampFontSize(int size);
}  // namespace ui_detail

}  // namespace qm
