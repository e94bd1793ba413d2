#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/ui/Font.h"

namespace qm {

QM_REGISTER_ENUM(HorizontalWrapMode) {
    e.Name("HorizontalWrapMode").Values(QM_ENUMERATORS(HorizontalWrapMode, Wrap, Overflow));
}
QM_REGISTER_ENUM(VerticalWrapMode) {
    e.Name("VerticalWrapMode").Values(QM_ENUMERATORS(VerticalWrapMode, Truncate, Overflow));
}

int ui_detail::ClampFontSize(int size) { return std::clamp(size, 0, TextGenerator::MAX_FONT_SIZE); }

namespace {

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line.
bool NoLineStart(uint32_t c) {
    static const uint32_t LIST[] = {0xFF0C, 0x3002, 0xFF01, 0xFF1F, 0xFF1B, 0xFF1A, 0x3001, 0xFF09, 0x300D,
                                    0x300F, 0x300B, 0x201D, 0x2019, 0x2026, 0x3011, 0xFF3D, 0xFF5D, 0x30FC};
    for (uint32_t x : LIST)
        if (x == c) return true;
    return false;
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

float Advance(Font* f, uint32_t cp, FontStyle style, float scale) {
    if (cp == '\n' || cp == '\r') return 0.0f;
    if (cp == '\t') return f->GetGlyph(' ', style).advance * scale * 4.0f;
    return f->GetGlyph(cp, style).advance * scale;
}

}  // namespace

std::vector<TextGenerator::Line> TextGenerator::Break(const std::vector<uint32_t>& cps, Font* font, FontStyle style, float scale,
                                                      float maxWidth) const {
    std::vector<Line> lines;
    const int n = static_cast<int>(cps.size());
    int start = 0;
    auto widthOf = [&](int a, int b) {
        float w = 0.0f;
        while (b > a && IsSpace(cps[static_cast<size_t>(b - 1)])) --b;  // trailing spaces do not count
        for (int k = a; k < b; ++k) w += Advance(font, cps[static_cast<size_t>(k)], style, scale);
        return w;
    };
    float width = 0.0f;
    int breakAt = -1;  // a line may end before this index
    for (int i = 0; i < n; ++i) {
        uint32_t c = cps[static_cast<size_t>(i)];
        if (c == '\n') {
            lines.push_back({start, i, widthOf(start, i)});
            start = i + 1;
            width = 0.0f;
            breakAt = -1;
            continue;
        }
        if (i > start && IsCjk(c) && !NoLineStart(c)) breakAt = i;
        float adv = Advance(font, c, style, scale);
        if (!IsSpace(c) && width + adv > maxWidth + 1e-3f && i > start) {
            int cut = breakAt > start ? breakAt : i;
            lines.push_back({start, cut, widthOf(start, cut)});
            start = cut;
            while (start < n && IsSpace(cps[static_cast<size_t>(start)])) ++start;
            width = 0.0f;
            for (int k = start; k < i; ++k) width += Advance(font, cps[static_cast<size_t>(k)], style, scale);
            breakAt = -1;
            if (start > i) {  // the break swallowed this space run
                --i;
                continue;
            }
        }
        width += adv;
        bool nextMayStart = i + 1 >= n || !NoLineStart(cps[static_cast<size_t>(i + 1)]);
        if ((IsSpace(c) || IsCjk(c)) && nextMayStart) breakAt = i + 1;
    }
    lines.push_back({start, n, widthOf(start, n)});
    return lines;
}

bool TextGenerator::Fits(const std::vector<uint32_t>& cps, const TextGenerationSettings& s, int size) const {
    float scale = static_cast<float>(size) / Font::BASE_SIZE;
    float maxW = s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.generationExtents.x : std::numeric_limits<float>::infinity();
    auto lines = Break(cps, s.font, s.fontStyle, scale, maxW);
    float lh = s.font->lineHeight() * scale * s.lineSpacing;
    float height = static_cast<float>(lines.size() - 1) * lh + s.font->lineHeight() * scale;
    if (height > s.generationExtents.y + 1e-3f) return false;
    for (const auto& l : lines)
        if (l.width > s.generationExtents.x + 1e-3f) return false;
    return true;
}

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
    _vertices.clear();
    _lines.clear();
    _chars.clear();
    _visible = 0;
    Font* font = s.font;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    _chars.resize(cps.size() + 1);
    int size = ui_detail::ClampFontSize(s.fontSize);
    if (!font || size <= 0) return false;
    if (s.resizeTextForBestFit) {
        int lo = ui_detail::ClampFontSize(std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int hi = ui_detail::ClampFontSize(std::max(s.resizeTextMinSize, s.resizeTextMaxSize));
        int best = lo;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            if (Fits(cps, s, mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
        if (size <= 0) return false;
    }
    _sizeUsed = size;
    const float scale = static_cast<float>(size) / Font::BASE_SIZE;
    const Vector2 ext(std::max(0.0f, s.generationExtents.x), std::max(0.0f, s.generationExtents.y));
    const float maxW = s.horizontalOverflow == HorizontalWrapMode::Wrap ? ext.x : std::numeric_limits<float>::infinity();
    std::vector<Line> lines = Break(cps, font, s.fontStyle, scale, maxW);
    const float ascent = font->ascender() * scale;
    const float fullLine = font->lineHeight() * scale;
    const float lh = fullLine * s.lineSpacing;
    size_t shown = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        shown = 0;
        while (shown < lines.size() && static_cast<float>(shown) * lh + fullLine <= ext.y + 1e-3f) ++shown;
    }
    const int anchor = static_cast<int>(s.textAnchor);
    const float halign = static_cast<float>(anchor % 3) * 0.5f;
    const float valign = static_cast<float>(anchor / 3) * 0.5f;
    const float left = -s.pivot.x * ext.x;
    const float top = (1.0f - s.pivot.y) * ext.y;
    const float blockHeight = shown > 0 ? static_cast<float>(shown - 1) * lh + fullLine : 0.0f;
    const float blockTop = top - (ext.y - blockHeight) * valign;
    const float atlasW = static_cast<float>(std::max(1, font->atlasWidth()));
    const float atlasH = static_cast<float>(std::max(1, font->atlasHeight()));
    const bool underline = HasStyle(s.fontStyle, FontStyle::Underline);
    const FontStyle glyphStyle = static_cast<FontStyle>(static_cast<int>(s.fontStyle) & 3);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        if (li >= shown) {
            for (int k = L.start; k < L.end; ++k) _chars[static_cast<size_t>(k)].line = -1;
            continue;
        }
        float lineTop = blockTop - static_cast<float>(li) * lh;
        float baseline = lineTop - ascent;
        float x = left + (ext.x - L.width) * halign;
        _lines.push_back({L.start, L.end, lh, lineTop, L.width});
        float x0 = x;
        for (int k = L.start; k < L.end; ++k) {
            uint32_t cp = cps[static_cast<size_t>(k)];
            float adv = Advance(font, cp, glyphStyle, scale);
            _chars[static_cast<size_t>(k)] = {{x, baseline}, adv, static_cast<int>(_lines.size() - 1)};
            ++_visible;
            if (cp != '\n' && cp != '\r' && cp != '\t' && cp != ' ') {
                const GlyphInfo& g = font->GetGlyph(cp, glyphStyle);
                if (g.width > 0 && g.height > 0) {
                    float gx0 = x + g.bearingX * scale;
                    float gy1 = baseline + g.bearingY * scale;
                    float gx1 = gx0 + static_cast<float>(g.width) * scale;
                    float gy0 = gy1 - static_cast<float>(g.height) * scale;
                    float u0 = static_cast<float>(g.atlasX) / atlasW, u1 = static_cast<float>(g.atlasX + g.width) / atlasW;
                    float v0 = static_cast<float>(g.atlasY) / atlasH, v1 = static_cast<float>(g.atlasY + g.height) / atlasH;
                    _vertices.push_back({{gx0, gy0, 0}, s.color, {u0, v0}});
                    _vertices.push_back({{gx0, gy1, 0}, s.color, {u0, v1}});
                    _vertices.push_back({{gx1, gy1, 0}, s.color, {u1, v1}});
                    _vertices.push_back({{gx1, gy0, 0}, s.color, {u1, v0}});
                }
            }
            x += adv;
        }
        // The end of a line carries the caret position after its last character.
        if (L.end < static_cast<int>(cps.size()) && L.end >= L.start)
            _chars[static_cast<size_t>(L.end)] = {{x, baseline}, 0.0f, static_cast<int>(_lines.size() - 1)};
        if (underline && L.width > 0.0f) {
            Rect solid = font->solidRect();
            float u = (solid.x + solid.width * 0.5f) / atlasW, v = (solid.y + solid.height * 0.5f) / atlasH;
            float thick = std::max(1.0f, static_cast<float>(size) * 0.06f);
            float y1 = baseline - static_cast<float>(size) * 0.1f;
            float y0 = y1 - thick;
            float ux1 = x0 + L.width;
            _vertices.push_back({{x0, y0, 0}, s.color, {u, v}});
            _vertices.push_back({{x0, y1, 0}, s.color, {u, v}});
            _vertices.push_back({{ux1, y1, 0}, s.color, {u, v}});
            _vertices.push_back({{ux1, y0, 0}, s.color, {u, v}});
        }
    }
    if (!lines.empty() && shown > 0 && lines[shown - 1].end == static_cast<int>(cps.size())) {
        const auto& last = _lines.back();
        float lx = left + (ext.x - last.width) * halign + last.width;
        _chars.back() = {{lx, last.topY - ascent}, 0.0f, static_cast<int>(_lines.size() - 1)};
    }
    return true;
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || ui_detail::ClampFontSize(settings.fontSize) <= 0) return 0.0f;
    float scale = static_cast<float>(ui_detail::ClampFontSize(settings.fontSize)) / Font::BASE_SIZE;
    auto lines = Break(DecodeUtf8(text), settings.font, static_cast<FontStyle>(static_cast<int>(settings.fontStyle) & 3), scale,
                       std::numeric_limits<float>::infinity());
    float w = 0.0f;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || ui_detail::ClampFontSize(settings.fontSize) <= 0) return 0.0f;
    float scale = static_cast<float>(ui_detail::ClampFontSize(settings.fontSize)) / Font::BASE_SIZE;
    float maxW = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x
                                                                         : std::numeric_limits<float>::infinity();
    auto lines = Break(DecodeUtf8(text), settings.font, static_cast<FontStyle>(static_cast<int>(settings.fontStyle) & 3), scale, maxW);
    float full = settings.font->lineHeight() * scale;
    return static_cast<float>(lines.size() - 1) * full * settings.lineSpacing + full;
}

}  // namespace qm
