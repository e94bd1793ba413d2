#pragma once
// Text: a graphic drawing a UTF-8 string in a font. Layout: lines break at
// spaces in Latin text and anywhere between CJK characters (never before
// closing CJK punctuation), '\n' always; horizontally the text wraps at the
// rectangle or overflows it, vertically whole lines that do not fit are cut
// or overflow. The text is drawn exactly as given: no markup is parsed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITypes.h"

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
    std::vector<Line> Break(const std::vector<uint32_t>& cps, Font* font, FontStyle style, float scale, float maxWidth) const;
    bool Fits(const std::vector<uint32_t>& cps, const TextGenerationSettings& s, int size) const;
    std::vector<UIVertex> _vertices;
    std::vector<UILineInfo> _lines;
    std::vector<UICharInfo> _chars;
    int _visible = 0;
    int _sizeUsed = 0;
};

class Text : public Graphic, public ILayoutElement {
    QM_OBJECT(Text, Graphic)
public:
    Font* font() const { return _font.Get(); }
    void SetFont(Font* f);
    const std::string& text() const { return _text; }
    void SetText(std::string t);
    int fontSize() const { return _fontSize; }
    // Clamped to 0..TextGenerator::MAX_FONT_SIZE.
    void SetFontSize(int size);
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return _bestFit; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return _minSize; }
    int resizeTextMaxSize() const { return _maxSize; }
    void SetResizeTextMinSize(int v) { _minSize = std::clamp(v, 0, TextGenerator::MAX_FONT_SIZE); SetAllDirty(); }
    void SetResizeTextMaxSize(int v) { _maxSize = std::clamp(v, 0, TextGenerator::MAX_FONT_SIZE); SetAllDirty(); }
    bool supportRichText() const { return false; }

    Texture* mainTexture() const override;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the last mesh build.
    const TextGenerator& cachedTextGenerator() const { return _generator; }

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(Font* f);
    void Unlisten();

    Ref<Font> _font;
    std::string _text;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    float _lineSpacing = 1.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
    TextGenerator _generator;
    mutable TextGenerator _measure;
    uint64_t _builtAtlas = 0;
    Ref<Font> _listening;
    uint64_t _token = 0;
};

}  // namespace qm
