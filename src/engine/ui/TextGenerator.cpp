/*
 * Decodes UTF-8 text into code points, breaks them into lines and writes quads around a pivot.
 * Populate looks up glyphs and character classes once, optionally searches for the largest fitting
 * size, breaks the lines at the final size, then places characters in a last pass. The
 * preferred-size calls share the look-up and breaking steps but stop at line widths or the line
 * count. Glyph metrics are in units of Font::BASE_SIZE and are multiplied by size / BASE_SIZE, so
 * trying another size needs no new look-up. Working buffers are members reused between calls, so
 * one instance cannot serve two calls at once.
 */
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

// Characters in these ranges allow a break without a space. Hangul syllables (0xAC00 to 0xD7AF)
// are included, so Korean text can break between syllables.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line.
bool NoLineStart(uint32_t c) {
    // 0x201D, 0x2019 and 0x2026 lie outside the IsCjk ranges, yet the flag still prevents a break
    // opportunity between a CJK character and one of them.
    switch (c) {
        case 0xFF0C: case 0x3002: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A: case 0x3001: case 0xFF09: case 0x300D:
        case 0x300F: case 0x300B: case 0x201D: case 0x2019: case 0x2026: case 0x3011: case 0xFF3D: case 0xFF5D: case 0x30FC:
            return true;
        default:
            return false;
    }
}

// The ideographic space 0x3000 is also inside the IsCjk ranges, so Classify gives it both flags.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// What line breaking needs of a character, worked out once per layout.
enum CharClass : uint8_t { SPACE = 1, CJK = 2, NO_LINE_START = 4, NEW_LINE = 8 };

uint8_t Classify(uint32_t c) {
    // ASCII skips the range tests. A carriage return gets no flag, so it does not end a line; its
    // null glyph gives it no width either.
    if (c < 0x80) return c == ' ' || c == '\t' ? SPACE : c == '\n' ? NEW_LINE : 0;
    return static_cast<uint8_t>((IsSpace(c) ? SPACE : 0) | (IsCjk(c) ? CJK : 0) | (NoLineStart(c) ? NO_LINE_START : 0));
}

}  // namespace

// Must run before ScaleAdvances and Break for the same text, as they read what it fills. The font
// must not be null, and it must keep its GlyphInfo objects in place while later look-ups add
// glyphs, because pointers to them are held.
void TextGenerator::LookUpGlyphs(const std::vector<uint32_t>& cps, Font* font, FontStyle style) {
    // In text order, so that new glyphs enter the atlas in the order they appear.
    _glyphs.resize(cps.size());
    _classes.resize(cps.size());
    for (size_t k = 0; k < cps.size(); ++k) {
        const uint32_t cp = cps[k];
        _glyphs[k] = cp == '\n' || cp == '\r' ? nullptr : &font->GetGlyph(cp == '\t' ? ' ' : cp, style);
        _classes[k] = Classify(cp);
    }
}

// Returns a member buffer, so the next call overwrites what an earlier reference shows. A tab is
// four spaces wide: a space advance of 10 at scale 0.5 makes a tab of 20.
const std::vector<float>& TextGenerator::ScaleAdvances(const std::vector<uint32_t>& cps, float scale) {
    _advances.resize(cps.size());
    for (size_t k = 0; k < cps.size(); ++k) {
        const GlyphInfo* g = _glyphs[k];
        _advances[k] = !g ? 0.0f : cps[k] == '\t' ? g->advance * scale * 4.0f : g->advance * scale;
    }
    return _advances;
}

// Walks the text once, remembers the last allowed break and cuts there when the next character
// would not fit. With advances of 10 and maxWidth 35, "ab cd" overflows at c and is cut after the
// space, giving two lines of width 20. There is always at least one line, even for empty text, so
// callers can compute lines.size() - 1. Line feeds and spaces skipped after a cut belong to no
// line.
std::vector<TextGenerator::Line> TextGenerator::Break(const std::vector<uint8_t>& classes, const std::vector<float>& advances,
                                                      float maxWidth) {
    std::vector<Line> lines;
    const int n = static_cast<int>(classes.size());
    auto is = [&](int k, uint8_t cls) { return (classes[static_cast<size_t>(k)] & cls) != 0; };
    int start = 0;
    auto widthOf = [&](int a, int b) {
        float w = 0.0f;
        while (b > a && is(b - 1, SPACE)) --b;  // trailing spaces do not count
        for (int k = a; k < b; ++k) w += advances[static_cast<size_t>(k)];
        return w;
    };
    float width = 0.0f;
    int breakAt = -1;  // a line may end before this index
    for (int i = 0; i < n; ++i) {
        const uint8_t c = classes[static_cast<size_t>(i)];
        if (c & NEW_LINE) {
            lines.push_back({start, i, widthOf(start, i)});
            start = i + 1;
            width = 0.0f;
            breakAt = -1;
            continue;
        }
        // A CJK character may also start a line straight after a Latin word, unless it is closing
        // punctuation.
        if (i > start && (c & (CJK | NO_LINE_START)) == CJK) breakAt = i;
        float adv = advances[static_cast<size_t>(i)];
        // Spaces do not trigger a cut, so they may hang over the edge. Requiring i > start puts at
        // least one character on a line, which keeps the loop moving when the width is too small
        // for any. The small tolerance absorbs rounding in the summed advances.
        if (!(c & SPACE) && width + adv > maxWidth + 1e-3f && i > start) {
            // With no allowed break the word itself is split: "abcd" with advances of 10 and
            // maxWidth 25 becomes "ab" and "cd".
            int cut = breakAt > start ? breakAt : i;
            lines.push_back({start, cut, widthOf(start, cut)});
            start = cut;
            while (start < n && is(start, SPACE)) ++start;
            // Characters between the cut and i were already passed and now open the new line, so
            // their advances are summed again.
            width = 0.0f;
            for (int k = start; k < i; ++k) width += advances[static_cast<size_t>(k)];
            breakAt = -1;
            if (start > i) {  // the break swallowed this space run
                --i;
                continue;
            }
        }
        width += adv;
        // Keeps closing punctuation with the character before it. For two ideographs and a full
        // stop, each 10 wide at maxWidth 25, the only break left is after the first ideograph, so
        // the second moves down together with the stop.
        bool nextMayStart = i + 1 >= n || !is(i + 1, NO_LINE_START);
        if ((c & (SPACE | CJK)) && nextMayStart) breakAt = i + 1;
    }
    lines.push_back({start, n, widthOf(start, n)});
    return lines;
}

// Tries one size, using the glyphs and classes already looked up for this text. It overwrites
// _advances.
bool TextGenerator::Fits(const std::vector<uint32_t>& cps, const TextGenerationSettings& s, int size) {
    float scale = static_cast<float>(size) / Font::BASE_SIZE;
    float maxW = s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.generationExtents.x : std::numeric_limits<float>::infinity();
    auto lines = Break(_classes, ScaleAdvances(cps, scale), maxW);
    float lh = s.font->lineHeight() * scale * s.lineSpacing;
    // Line spacing applies between lines, not after the last: three lines of height 20 with
    // spacing 1.5 need 2 * 30 + 20 = 80.
    float height = static_cast<float>(lines.size() - 1) * lh + s.font->lineHeight() * scale;
    if (height > s.generationExtents.y + 1e-3f) return false;
    // Overflow mode does not wrap, and even under Wrap a single character can be wider than the
    // rectangle.
    for (const auto& l : lines)
        if (l.width > s.generationExtents.x + 1e-3f) return false;
    return true;
}

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
    _lines.clear();
    _chars.clear();
    _visible = 0;
    Font* font = s.font;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // The extra entry stands for the end of the text. Sizing comes before the early returns, so
    // characters() has its full length, with line at -1, even on failure.
    _chars.resize(cps.size() + 1);
    int size = ui_detail::ClampFontSize(s.fontSize);
    if (!font || size <= 0) {
        _vertices.clear();
        return false;
    }
    LookUpGlyphs(cps, font, s.fontStyle);
    if (s.resizeTextForBestFit) {
        int lo = ui_detail::ClampFontSize(std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int hi = ui_detail::ClampFontSize(std::max(s.resizeTextMinSize, s.resizeTextMaxSize));
        // If no size fits, the smallest allowed one is used.
        int best = lo;
        // Binary search that takes a size that fits to mean smaller ones fit too. With bounds 10
        // to 40 and 18 the largest that fits, it tries 25, 17, 21, 19 and 18.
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
        if (size <= 0) {
            _vertices.clear();
            return false;
        }
    }
    _sizeUsed = size;
    const float scale = static_cast<float>(size) / Font::BASE_SIZE;
    const Vector2 ext(std::max(0.0f, s.generationExtents.x), std::max(0.0f, s.generationExtents.y));
    const float maxW = s.horizontalOverflow == HorizontalWrapMode::Wrap ? ext.x : std::numeric_limits<float>::infinity();
    // Computed again because the search leaves the advances of the last size it tried, not of the
    // best one.
    const std::vector<float>& advances = ScaleAdvances(cps, scale);
    std::vector<Line> lines = Break(_classes, advances, maxW);
    const float ascent = font->ascender() * scale;
    const float fullLine = font->lineHeight() * scale;
    const float lh = fullLine * s.lineSpacing;
    size_t shown = lines.size();
    // Keeps whole lines from the top: with line height 20, spacing 1 and a rectangle 50 high, two
    // lines use 40 and a third would need 60.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        shown = 0;
        while (shown < lines.size() && static_cast<float>(shown) * lh + fullLine <= ext.y + 1e-3f) ++shown;
    }
    // Relies on TextAnchor being numbered row by row, three to a row: 5 gives halign 1 and valign
    // 0.5, the right end of the middle row.
    const int anchor = static_cast<int>(s.textAnchor);
    const float halign = static_cast<float>(anchor % 3) * 0.5f;
    const float valign = static_cast<float>(anchor / 3) * 0.5f;
    const float left = -s.pivot.x * ext.x;
    const float top = (1.0f - s.pivot.y) * ext.y;
    const float blockHeight = shown > 0 ? static_cast<float>(shown - 1) * lh + fullLine : 0.0f;
    // A block taller than the rectangle makes the difference negative and sticks out according to
    // valign: 80 in 50, centred, starts 15 above the top.
    const float blockTop = top - (ext.y - blockHeight) * valign;
    // Read after the look-up, which may grow the atlas; an older size would give wrong UVs. The
    // minimum of 1 avoids dividing by zero.
    const float atlasW = static_cast<float>(std::max(1, font->atlasWidth()));
    const float atlasH = static_cast<float>(std::max(1, font->atlasHeight()));
    const bool underline = HasStyle(s.fontStyle, FontStyle::Underline);
    const Color32 color = s.color;
    // Quads are written in place: at most one per character and one per line.
    const size_t most = 4 * (cps.size() + (underline ? lines.size() : 0));
    // Sized before the pass because quad writes through a raw pointer without a bounds check, and
    // growing the vector midway would invalidate that pointer.
    if (_vertices.size() < most) _vertices.resize(most);
    UIVertex* out = _vertices.data();
    // Corners go bottom left, top left, top right, bottom right, since y grows upwards here.
    auto quad = [&out, color](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        out[0] = {{x0, y0, 0}, color, {u0, v0}};
        out[1] = {{x0, y1, 0}, color, {u0, v1}};
        out[2] = {{x1, y1, 0}, color, {u1, v1}};
        out[3] = {{x1, y0, 0}, color, {u1, v0}};
        out += 4;
    };
    int visible = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        if (li >= shown) {
            // Resetting is needed although entries start at -1: the last shown line stores its end
            // position at L.end, which may be the first character of this cut line.
            for (int k = L.start; k < L.end; ++k) _chars[static_cast<size_t>(k)].line = -1;
            continue;
        }
        float lineTop = blockTop - static_cast<float>(li) * lh;
        float baseline = lineTop - ascent;
        // L.width leaves out trailing spaces, so they do not push centred or right-aligned text to
        // the left.
        float x = left + (ext.x - L.width) * halign;
        _lines.push_back({L.start, L.end, lh, lineTop, L.width});
        const int lineIndex = static_cast<int>(_lines.size() - 1);
        float x0 = x;
        for (int k = L.start; k < L.end; ++k) {
            uint32_t cp = cps[static_cast<size_t>(k)];
            float adv = advances[static_cast<size_t>(k)];
            _chars[static_cast<size_t>(k)] = {{x, baseline}, adv, lineIndex};
            // Spaces on a shown line count as well, whether or not a quad is drawn.
            ++visible;
            // This test also guards the dereference below, as the glyph of a line feed or carriage
            // return is null.
            if (cp != '\n' && cp != '\r' && cp != '\t' && cp != ' ') {
                const GlyphInfo& g = *_glyphs[static_cast<size_t>(k)];
                if (g.width > 0 && g.height > 0) {
                    // Bearings run from the pen position to the glyph's left edge and from the
                    // baseline up to its top. The bottom edge is paired with atlasY, the lower v.
                    float gx0 = x + g.bearingX * scale;
                    float gy1 = baseline + g.bearingY * scale;
                    float gx1 = gx0 + static_cast<float>(g.width) * scale;
                    float gy0 = gy1 - static_cast<float>(g.height) * scale;
                    float u0 = static_cast<float>(g.atlasX) / atlasW, u1 = static_cast<float>(g.atlasX + g.width) / atlasW;
                    float v0 = static_cast<float>(g.atlasY) / atlasH, v1 = static_cast<float>(g.atlasY + g.height) / atlasH;
                    quad(gx0, gy0, gx1, gy1, u0, v0, u1, v1);
                }
            }
            x += adv;
        }
        // The end of a line carries the caret position after its last character.
        if (L.end < static_cast<int>(cps.size()) && L.end >= L.start)
            _chars[static_cast<size_t>(L.end)] = {{x, baseline}, 0.0f, lineIndex};
        // The bar samples the centre of the font's solid area at all four corners, so it has an
        // even color. At size 14 its thickness is raised from 0.84 to 1; at size 50 it is 3. It
        // spans L.width and so leaves out trailing spaces.
        if (underline && L.width > 0.0f) {
            Rect solid = font->solidRect();
            float u = (solid.x + solid.width * 0.5f) / atlasW, v = (solid.y + solid.height * 0.5f) / atlasH;
            float thick = std::max(1.0f, static_cast<float>(size) * 0.06f);
            float y1 = baseline - static_cast<float>(size) * 0.1f;
            float y0 = y1 - thick;
            float ux1 = x0 + L.width;
            quad(x0, y0, ux1, y1, u, v, u, v);
        }
    }
    // Removes the unused tail, as the estimate also covered spaces and cut lines.
    _vertices.resize(static_cast<size_t>(out - _vertices.data()));
    _visible = visible;
    // The end entry gets a position only if the last shown line reaches the end of the text;
    // otherwise it stays at line -1.
    if (!lines.empty() && shown > 0 && lines[shown - 1].end == static_cast<int>(cps.size())) {
        const auto& last = _lines.back();
        float lx = left + (ext.x - last.width) * halign + last.width;
        _chars.back() = {{lx, last.topY - ascent}, 0.0f, static_cast<int>(_lines.size() - 1)};
    }
    return true;
}

// Width of the widest line when only line feeds break. Best fit is ignored: the measurement uses
// fontSize.
float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || ui_detail::ClampFontSize(settings.fontSize) <= 0) return 0.0f;
    float scale = static_cast<float>(ui_detail::ClampFontSize(settings.fontSize)) / Font::BASE_SIZE;
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    LookUpGlyphs(cps, settings.font, settings.fontStyle);
    auto lines = Break(_classes, ScaleAdvances(cps, scale), std::numeric_limits<float>::infinity());
    float w = 0.0f;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

// Counts lines at the given width with no cutting. Empty text still yields one line and so one
// full line height.
float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || ui_detail::ClampFontSize(settings.fontSize) <= 0) return 0.0f;
    float scale = static_cast<float>(ui_detail::ClampFontSize(settings.fontSize)) / Font::BASE_SIZE;
    float maxW = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x
                                                                         : std::numeric_limits<float>::infinity();
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    LookUpGlyphs(cps, settings.font, settings.fontStyle);
    auto lines = Break(_classes, ScaleAdvances(cps, scale), maxW);
    float full = settings.font->lineHeight() * scale;
    return static_cast<float>(lines.size() - 1) * full * settings.lineSpacing + full;
}

}  // namespace qm
