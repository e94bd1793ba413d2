/*
 * Builds the mesh of a sprite in one of four ways and reports the sprite's size to the layout.
 * OnPopulateMesh takes the pixel-adjusted rectangle, fits it to the sprite's proportions if asked,
 * and hands it to the builder for the current type. Positions and texture coordinates are cut by
 * the same fractions, so a partial tile or fill shows part of the sprite and doesn't squash it.
 * Setters that change the drawing mark the mesh dirty, and it is rebuilt when next asked for.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

using ui_detail::AddQuad;
using ui_detail::ToColor32;
using ui_detail::Vertex;

QM_REGISTER_ENUM(Image::Type) {
    e.Name("Image.Type").Values(QM_ENUMERATORS(Image::Type, Simple, Sliced, Tiled, Filled));
}
QM_REGISTER_ENUM(Image::FillMethod) {
    e.Name("Image.FillMethod")
        .Values(QM_ENUMERATORS(Image::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360));
}
QM_REGISTER(Image) {
    t.Name("Image").PresentationOnly()
        .PrivateField<&Image::_sprite>("sprite", SerializeField{})
        .PrivateField<&Image::_type>("type", SerializeField{})
        .PrivateField<&Image::_preserveAspect>("preserveAspect", SerializeField{})
        .PrivateField<&Image::_fillCenter>("fillCenter", SerializeField{})
        .PrivateField<&Image::_fillMethod>("fillMethod", SerializeField{})
        .PrivateField<&Image::_fillAmount>("fillAmount", SerializeField{})
        .PrivateField<&Image::_fillClockwise>("fillClockwise", SerializeField{})
        .PrivateField<&Image::_fillOrigin>("fillOrigin", SerializeField{})
        .PrivateField<&Image::_pixelsPerUnitMultiplier>("pixelsPerUnitMultiplier", SerializeField{});
}

void Image::SetSprite(Sprite* s) {
    if (_sprite.Get() == s) return;
    _sprite = s;
    // A new sprite can change the texture and the preferred size as well as the vertices, so more
    // than the mesh is marked.
    SetAllDirty();
}

void Image::SetFillAmount(float f) {
    // std::clamp would let NaN through, and since NaN differs from itself the equality test below
    // would then never stop a rebuild.
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    if (f == _fillAmount) return;
    _fillAmount = f;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float v) {
    // Sliced and Tiled divide by this value, so it is kept finite and at least 0.01.
    _pixelsPerUnitMultiplier = std::isfinite(v) ? std::max(0.01f, v) : 1.0f;
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    float spritePpu = _sprite ? _sprite->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit() : 100.0f;
    // A sprite with 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
    // pixels cover 32 canvas units. A reference of zero or less falls back to 1.
    return ref > 0.0f ? spritePpu / ref : 1.0f;
}

Texture* Image::mainTexture() const {
    Sprite* s = _sprite.Get();
    return s ? s->texture() : nullptr;
}

float Image::preferredWidth() const {
    Sprite* s = _sprite.Get();
    if (!s) return 0.0f;
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    Sprite* s = _sprite.Get();
    if (!s) return 0.0f;
    return s->rect().height / pixelsPerUnit();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform* rt = rectTransform();
    // With the anchors on one point the size delta is the size itself; on stretched anchors it
    // would be added to the anchored span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
    SetAllDirty();
}

// The corners of the sprite in the texture: x and y are the low corner, z and w the high one.
// Without a sprite it is the full 0 to 1 square.
Vector4 Image::OuterUV() const {
    Sprite* s = _sprite.Get();
    return s ? s->uvRect() : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c = ToColor32(_color);
    Sprite* s = _sprite.Get();
    // Only whole and filled sprites keep their proportions; sliced and tiled ones use the full
    // rectangle. The height checks guard the two divisions below.
    if (_preserveAspect && s && s->rect().height > 0.0f && r.height > 0.0f && (_type == Type::Simple || _type == Type::Filled)) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rectTransform()->pivot();
        // The sprite is relatively wider, so it keeps the width and loses height, and the pivot
        // shares out the spare room: a 200x100 sprite in a 100x100 rectangle becomes 50 high, and
        // with pivot 0.5 moves up by 25.
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    switch (_type) {
        case Type::Simple: Simple(vh, r, OuterUV(), c); break;
        case Type::Sliced: Sliced(vh, r, c); break;
        case Type::Tiled: Tiled(vh, r, c); break;
        case Type::Filled: Filled(vh, r, OuterUV(), c); break;
    }
}

void Image::Simple(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const {
    AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), c, uv.x, uv.y, uv.z, uv.w);
}

void Image::Sliced(VertexHelper& vh, const Rect& r, Color32 c) const {
    Sprite* s = _sprite.Get();
    Vector4 border = s ? s->border() : Vector4();
    // The border holds left, bottom, right and top in sprite pixels. With none set, the nine cells
    // would come down to the centre, so one plain quad does.
    if (!s || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
        Simple(vh, r, OuterUV(), c);
        return;
    }
    Texture2D* tex = s->texture();
    // At least 1, because the border is divided by it to get texture coordinates.
    float tw = tex ? static_cast<float>(std::max(1, tex->width())) : 1.0f;
    float th = tex ? static_cast<float>(std::max(1, tex->height())) : 1.0f;
    Vector4 outer = OuterUV();
    // Border in canvas units; shrunk together when the rectangle is too small.
    float ppu = pixelsPerUnit() * _pixelsPerUnitMultiplier;
    float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
    if (l + rr > r.width && l + rr > 0.0f) {
        // Two borders of 30 in a width of 40 are scaled by 40 / 60 to 20 each. They then meet, and
        // the empty centre column is skipped below.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0.0f) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    // Four cuts on each axis bound the nine cells. Positions and texture coordinates share an
    // index, so corners keep their size while edges and centre stretch.
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    float us[4] = {outer.x, outer.x + border.x / tw, outer.z - border.z / tw, outer.z};
    float vs[4] = {outer.y, outer.y + border.y / th, outer.w - border.w / th, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            // Drops cells without area, such as those of a border side that is zero.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            AddQuad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], c, us[x], vs[y], us[x + 1], vs[y + 1]);
        }
}

void Image::Tiled(VertexHelper& vh, const Rect& r, Color32 c) const {
    Sprite* s = _sprite.Get();
    Vector4 uv = OuterUV();
    if (!s) {
        Simple(vh, r, uv, c);
        return;
    }
    float ppu = pixelsPerUnit() * _pixelsPerUnitMultiplier;
    float tileW = s->rect().width / ppu, tileH = s->rect().height / ppu;
    // Tiny tiles would make a huge mesh: at most 128 per side.
    constexpr float MAX_TILES = 128.0f;
    // Written as a negated test so that NaN is caught too; a step that isn't positive would keep
    // the loops from ending.
    if (!(tileW > 0.0f) || !(tileH > 0.0f)) return;
    // Widens the tile when too many would be needed: a width of 1280 with tiles of 2 gives tiles
    // of 10, which is 128 columns of stretched sprites.
    tileW = std::max(tileW, r.width / MAX_TILES);
    tileH = std::max(tileH, r.height / MAX_TILES);
    // The small slack keeps accumulated rounding from adding a sliver of a row at the top edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tileH) {
        float y1 = std::min(y + tileH, r.yMax());
        // A last row that is cut short takes the same share of the sprite: 10 units left of a 40
        // unit tile use the lower quarter.
        float v1 = uv.y + (uv.w - uv.y) * ((y1 - y) / tileH);
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tileW) {
            float x1 = std::min(x + tileW, r.xMax());
            float u1 = uv.x + (uv.z - uv.x) * ((x1 - x) / tileW);
            AddQuad(vh, x, y, x1, y1, c, uv.x, uv.y, u1, v1);
        }
    }
}

void Image::Filled(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) const {
    float f = _fillAmount;
    if (f <= 0.0f) return;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        if (_fillMethod == FillMethod::Horizontal) {
            // With 0.25 filled, origin 1 covers 0.75 to 1, the right quarter, and any other origin
            // covers 0 to 0.25.
            if (_fillOrigin == 1) x0 = 1.0f - f; else x1 = f;
        } else {
            if (_fillOrigin == 1) y0 = 1.0f - f; else y1 = f;
        }
        AddQuad(vh, lerp(r.xMin(), r.xMax(), x0), lerp(r.yMin(), r.yMax(), y0), lerp(r.xMin(), r.xMax(), x1),
                lerp(r.yMin(), r.yMax(), y1), c, lerp(uv.x, uv.z, x0), lerp(uv.y, uv.w, y0), lerp(uv.x, uv.z, x1),
                lerp(uv.y, uv.w, y1));
        return;
    }
    // Radial fills: a fan from the centre point over the swept part of the
    // rectangle, in normalised coordinates.
    Vector2 centre;
    // Angles are radians, counted anticlockwise from the right. start is where a clockwise fill
    // begins and sweep is the angle of a full one.
    float start = 0.0f, sweep = 0.0f;
    const float PI = 3.14159265358979f;
    int o = _fillOrigin;
    if (_fillMethod == FillMethod::Radial90) {
        // Indexed by origin. Origin 0 pivots on the bottom left corner and turns clockwise from
        // straight up to straight right.
        static const Vector2 C[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float S[4] = {PI / 2, 0.0f, -PI / 2, PI};
        // The mask brings any origin, even a negative one, into the table's 0 to 3.
        centre = C[o & 3];
        start = S[o & 3];
        sweep = PI / 2;
    } else if (_fillMethod == FillMethod::Radial180) {
        static const Vector2 C[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float S[4] = {PI, PI / 2, 0.0f, -PI / 2};
        centre = C[o & 3];
        start = S[o & 3];
        sweep = PI;
    } else {
        // The fill starts from the middle of the origin's edge: origin 0 points straight down.
        static const float S[4] = {-PI / 2, PI, PI / 2, 0.0f};
        centre = {0.5f, 0.5f};
        start = S[o & 3];
        sweep = 2 * PI;
    }
    // Clockwise turns towards smaller angles; the other way starts at the far end.
    float a0 = _fillClockwise ? start : start - sweep;
    float a1 = _fillClockwise ? start - sweep * f : start - sweep + sweep * f;
    // Swapping the ends lets both directions walk downwards, so the triangles come out with the
    // same winding.
    if (!_fillClockwise) std::swap(a0, a1);
    // a0 > a1 now: walk downwards from a0 to a1.
    auto edgePoint = [&](float a) {
        // Casts a ray from the centre and takes the nearest edge of the unit square it meets.
        Vector2 d(std::cos(a), std::sin(a));
        float t = 1e30f;
        // Nearly zero components are skipped. From a centre on the left edge, the cosine of a
        // right angle comes out as a tiny negative number, and would otherwise give a distance of
        // 0 and pull the point back onto the centre.
        if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        if (t > 1e29f) t = 0.0f;
        return Vector2(std::clamp(centre.x + d.x * t, 0.0f, 1.0f), std::clamp(centre.y + d.y * t, 0.0f, 1.0f));
    };
    std::vector<float> angles{a0};
    for (int k = -8; k <= 8; ++k) {
        float corner = PI / 4 + static_cast<float>(k) * (PI / 2);
        if (corner < a0 && corner > a1) angles.push_back(corner);
    }
    // The loop adds its angles in rising order and the fan needs them falling. a0 is left out of
    // the sort as the fixed first angle, and a1 follows as the last.
    std::sort(angles.begin() + 1, angles.end(), std::greater<float>());
    angles.push_back(a1);
    auto vert = [&](Vector2 n) {
        return Vertex(lerp(r.xMin(), r.xMax(), n.x), lerp(r.yMin(), r.yMax(), n.y), c, lerp(uv.x, uv.z, n.x), lerp(uv.y, uv.w, n.y));
    };
    // Indices count from the vertices already in the helper, so the fan doesn't depend on starting
    // with an empty mesh.
    int base = vh.currentVertCount();
    vh.AddVert(vert(centre));
    for (float a : angles) vh.AddVert(vert(edgePoint(a)));
    // Each pair of neighbouring angles makes one triangle with the centre, so 4 angles give 3.
    for (int i = 0; i + 1 < static_cast<int>(angles.size()); ++i) vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}

}  // namespace qm
