/*
 * Turns a string and its style settings into glyph quads, and reports the text's preferred sizes
 * to layout. Setters store a value and mark vertices, layout or both dirty; OnPopulateMesh later
 * hands the settings to _generator and copies its quads into the mesh. Preferred sizes go through
 * a second generator, _measure, so measuring leaves the drawn layout alone. While enabled, the
 * component is subscribed to its font's textureRebuilt, because a changed atlas invalidates UVs it
 * has already written.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

QM_REGISTER(Text) {
    t.Name("Text").PresentationOnly()
        .PrivateField<&Text::_font>("font", SerializeField{})
        .PrivateField<&Text::_fontSize>("fontSize", SerializeField{})
        .PrivateField<&Text::_fontStyle>("fontStyle", SerializeField{})
        .PrivateField<&Text::_bestFit>("bestFit", SerializeField{})
        .PrivateField<&Text::_minSize>("minSize", SerializeField{})
        .PrivateField<&Text::_maxSize>("maxSize", SerializeField{})
        .PrivateField<&Text::_alignment>("alignment", SerializeField{})
        .PrivateField<&Text::_horizontalOverflow>("horizontalOverflow", SerializeField{})
        .PrivateField<&Text::_verticalOverflow>("verticalOverflow", SerializeField{})
        .PrivateField<&Text::_lineSpacing>("lineSpacing", SerializeField{})
        .PrivateField<&Text::_text>("text", SerializeField{});
}

// SetFont subscribes only while the component is active, so a font assigned earlier is picked up
// here.
void Text::OnEnable() {
    Graphic::OnEnable();
    Listen(font());
}

void Text::OnDisable() {
    Unlisten();
    Graphic::OnDisable();
}

// Drops the previous subscription first, so at most one is held and _token belongs to _listening.
// A null font just leaves it unsubscribed.
void Text::Listen(Font* f) {
    Unlisten();
    if (!f) return;
    _listening = f;
    _token = f->textureRebuilt.Subscribe([this](Font* changed) {
        // OnPopulateMesh records the version its UVs match; an event for that same version needs
        // no new mesh.
        if (changed->atlasVersion() != _builtAtlas) SetVerticesDirty();
    });
}

void Text::Unlisten() {
    // Goes through _listening, not _font: SetFont has already replaced _font by the time this
    // runs.
    if (Font* f = _listening.Get()) f->textureRebuilt.Unsubscribe(_token);
    _listening = nullptr;
}

void Text::SetFont(Font* f) {
    if (_font.Get() == f) return;
    _font = f;
    if (isActiveAndEnabled()) Listen(f);
    SetAllDirty();
}

void Text::SetText(std::string t) {
    if (t == _text) return;
    _text = std::move(t);
    // The string changes the quads and the measured size but not the texture, which depends on the
    // font alone.
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so asking for 600 when the size is already 512 changes
    // nothing.
    size = ui_detail::ClampFontSize(size);
    if (size == _fontSize) return;
    _fontSize = size;
    SetAllDirty();
}

void Text::SetFontStyle(FontStyle s) {
    if (s == _fontStyle) return;
    _fontStyle = s;
    SetAllDirty();
}

void Text::SetLineSpacing(float s) {
    // NaN or infinity would spread into the position of the lines, so the old spacing is kept
    // instead.
    if (!std::isfinite(s) || s == _lineSpacing) return;
    _lineSpacing = s;
    SetAllDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
    // Alignment shifts finished lines without moving their breaks, so the preferred sizes stay
    // valid.
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    _horizontalOverflow = m;
    SetAllDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    _verticalOverflow = m;
    SetAllDirty();
}

void Text::SetResizeTextForBestFit(bool v) {
    _bestFit = v;
    SetAllDirty();
}

Texture* Text::mainTexture() const {
    Font* f = _font.Get();
    return f ? f->texture() : nullptr;
}

// Shared by drawing and measuring, so both break lines by the same rules. The color stays at its
// default here; OnPopulateMesh fills it in.
TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = _font.Get();
    s.fontSize = _fontSize;
    s.fontStyle = _fontStyle;
    s.lineSpacing = _lineSpacing;
    s.textAnchor = _alignment;
    s.generationExtents = extents;
    RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    s.horizontalOverflow = _horizontalOverflow;
    s.verticalOverflow = _verticalOverflow;
    s.resizeTextForBestFit = _bestFit;
    s.resizeTextMinSize = _minSize;
    s.resizeTextMaxSize = _maxSize;
    return s;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Font* f = _font.Get();
    if (!f) return;
    Rect r = GetPixelAdjustedRect();
    TextGenerationSettings s = GetGenerationSettings(r.size());
    // std::clamp lets NaN through and lround has no defined result for it, so NaN becomes 0 first.
    // 0.5 gives 127.5, which rounds to 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f)); };
    s.color = {b(_color.r), b(_color.g), b(_color.b), b(_color.a)};
    // Characters first, so an atlas that grows now is in the UVs below.
    f->RequestCharactersInTexture(_text, static_cast<FontStyle>(static_cast<int>(_fontStyle) & 3));
    _generator.Populate(_text, s);
    // Read after Populate, which asks the font for glyphs itself and so may still change the
    // atlas.
    _builtAtlas = f->atlasVersion();
    // The generator works around the pivot; the rect may be offset from it.
    Vector2 offset(r.x + s.pivot.x * r.width, r.y + s.pivot.y * r.height);
    // A rect at x 10 with width 200 and pivot 0.5 gives an offset of 110; the generator's left
    // edge at -100 then lands on 10.
    const auto& verts = _generator.vertices();
    for (size_t i = 0; i + 3 < verts.size(); i += 4) {
        // Moved in a copy, so the generator's own vertices stay relative to the pivot.
        UIVertex q[4];
        for (int k = 0; k < 4; ++k) {
            q[k] = verts[i + static_cast<size_t>(k)];
            q[k].position.x += offset.x;
            q[k].position.y += offset.y;
        }
        vh.AddUIVertexQuad(q);
    }
}

float Text::preferredWidth() const {
    // Zero extents do no harm: this measurement breaks only at line feeds and does not read them.
    return _measure.GetPreferredWidth(_text, GetGenerationSettings(Vector2::zero));
}

// Depends on the rect's current width, so the width must be settled before the height is asked
// for.
float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float w = rt ? rt->rect().width : 0.0f;
    return _measure.GetPreferredHeight(_text, GetGenerationSettings({w, 0.0f}));
}

}  // namespace qm
