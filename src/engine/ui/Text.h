/*
 * Holds the settings of a text graphic and answers layout queries about its size. The settings are
 * reached through setters that mark what they affect as dirty, so writing a field directly would
 * leave an outdated mesh or layout. One generator keeps the layout of the last mesh build, the
 * other serves the const size queries.
 */
#pragma once
// Text: a graphic drawing a UTF-8 string in a font, laid out by a
// TextGenerator. The text is drawn exactly as given: no markup is parsed.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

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
    // The two bounds are not ordered against each other; Populate takes the smaller as the lower
    // one.
    void SetResizeTextMinSize(int v) { _minSize = std::clamp(v, 0, TextGenerator::MAX_FONT_SIZE); SetAllDirty(); }
    void SetResizeTextMaxSize(int v) { _maxSize = std::clamp(v, 0, TextGenerator::MAX_FONT_SIZE); SetAllDirty(); }
    bool supportRichText() const { return false; }

    Texture* mainTexture() const override;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the last mesh build.
    const TextGenerator& cachedTextGenerator() const { return _generator; }

    // Nothing is prepared here: the preferred sizes are measured anew on each call.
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
    // Also the size both preferred-size queries measure with, even when best fit picks another for
    // drawing.
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    float _lineSpacing = 1.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    bool _bestFit = false;
    // Inclusive bounds of the best-fit search, read only when _bestFit is set.
    int _minSize = 10;
    int _maxSize = 40;
    // Its positions are relative to the pivot, without the rect offset that OnPopulateMesh adds.
    TextGenerator _generator;
    // Mutable because the const size queries refill its working buffers.
    mutable TextGenerator _measure;
    // Atlas version the current UVs were computed for; the textureRebuilt handler compares against
    // it.
    uint64_t _builtAtlas = 0;
    // The font subscribed to, null while disabled. It differs from _font for a moment while
    // SetFont swaps fonts.
    Ref<Font> _listening;
    // Has a meaning only while _listening is set.
    uint64_t _token = 0;
};

}  // namespace qm
