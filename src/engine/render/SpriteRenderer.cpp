/*
 * Turns sprites into textured quads for a RenderBatcher. BuildQuads lays out the corners in local
 * space, using SplitAxis once per axis for Sliced and Tiled and crossing the two results into a
 * grid; EmitQuads then transforms them and hands them to the batcher. SpriteRenderer::Draw writes
 * the Simple quad directly, so that branch and BuildQuads must agree on corner order, pivot and
 * flips, as must localBounds on the extent. Both Draw methods set the batcher's state, begin an
 * item and then add quads, in that order. SpriteMask draws through the same quads with a stencil
 * mode that writes the mask.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderPipeline.h"

namespace qm {

QM_REGISTER_ENUM(SpriteDrawMode) {
    e.Name("SpriteDrawMode").Values(QM_ENUMERATORS(SpriteDrawMode, Simple, Sliced, Tiled));
}
QM_REGISTER_ENUM(SpriteMaskInteraction) {
    e.Name("SpriteMaskInteraction")
        .Values(QM_ENUMERATORS(SpriteMaskInteraction, None, VisibleInsideMask, VisibleOutsideMask));
}
QM_REGISTER(SpriteRenderer) {
    t.Name("SpriteRenderer")
        .PresentationOnly()
        .PrivateField<&SpriteRenderer::_sprite>("sprite", SerializeField{})
        .PrivateField<&SpriteRenderer::_color>("color", SerializeField{})
        .PrivateField<&SpriteRenderer::_flipX>("flipX", SerializeField{})
        .PrivateField<&SpriteRenderer::_flipY>("flipY", SerializeField{})
        .PrivateField<&SpriteRenderer::_drawMode>("drawMode", SerializeField{})
        .PrivateField<&SpriteRenderer::_size>("size", SerializeField{})
        .PrivateField<&SpriteRenderer::_maskInteraction>("maskInteraction", SerializeField{});
}
QM_REGISTER(SpriteMask) {
    t.Name("SpriteMask")
        .PresentationOnly()
        .PrivateField<&SpriteMask::_sprite>("sprite", SerializeField{})
        .PrivateField<&SpriteMask::_alphaCutoff>("alphaCutoff", SerializeField{});
}

namespace {

// More tiles than this per axis stretch the last one (a bound on work).
constexpr int MAX_TILES_PER_AXIS = 512;

// A stretch of one axis, pairing positions in world units with the texture coordinates at its two
// ends.
struct Segment {
    float p0, p1;  // positions from the drawn rect's start
    float t0, t1;  // texture coordinates
};

// One axis: start border, middle (stretched or tiled), end border.
std::vector<Segment> SplitAxis(float length, float startBorder, float endBorder, float tc0, float tc1,
                               float texelsStart, float texelsEnd, float texelsTotal, bool tiled, float tileLength) {
    std::vector<Segment> out;
    // The negated test also catches a NaN length; with no segments on one axis the whole sprite
    // yields no quads.
    if (!(length > 0.0f)) return out;
    float a = std::max(0.0f, startBorder), b = std::max(0.0f, endBorder);
    // Shrinks both borders by one factor so that they just meet: length 1 with borders 1 and 3
    // gives k = 0.25, borders 0.25 and 0.75, and no middle.
    if (a + b > length) {
        const float k = length / (a + b);
        a *= k;
        b *= k;
    }
    const float perTexel = texelsTotal > 0.0f ? (tc1 - tc0) / texelsTotal : 0.0f;
    // The inner texture edges come from the borders in texels, not from the shrunken a and b, so a
    // squeezed border still shows all its texels.
    const float m0 = tc0 + texelsStart * perTexel, m1 = tc1 - texelsEnd * perTexel;
    if (a > 0.0f) out.push_back({0.0f, a, tc0, m0});
    const float middle = length - a - b;
    if (middle > 0.0f) {
        if (tiled && tileLength > 0.0f) {
            // The small subtraction keeps rounding from adding a sliver of a tile: a middle of
            // 3.00001 tiles counts as 3, and one of 2.5 tiles also counts as 3, with the last one
            // cut.
            const float count = std::ceil(middle / tileLength - 1e-4f);
            const int n = count >= MAX_TILES_PER_AXIS ? MAX_TILES_PER_AXIS : std::max(1, Mathf::SaturateToInt(count));
            for (int i = 0; i < n; ++i) {
                const float s = a + static_cast<float>(i) * tileLength;
                // The last tile ends at the end border whatever its length. With 2.5 tiles it
                // covers half a tile, so f = 0.5 and it shows half of the inner texture; past the
                // tile limit it is longer than a tile, f stays 1 and the texture stretches.
                const float e = i == n - 1 ? length - b : std::min(s + tileLength, length - b);
                const float f = std::min(1.0f, (e - s) / tileLength);
                out.push_back({s, e, m0, m0 + (m1 - m0) * f});
            }
        } else {
            out.push_back({a, length - b, m0, m1});
        }
    }
    if (b > 0.0f) out.push_back({length - b, length, m1, tc1});
    return out;
}

}  // namespace

std::vector<SpriteRenderer::Quad> SpriteRenderer::BuildQuads(const Sprite& sprite, SpriteDrawMode mode, Vector2 size,
                                                             bool flipX, bool flipY) {
    std::vector<Quad> quads;
    const Vector4 uv = sprite.uvRect();
    const Vector2 pivot = sprite.normalizedPivot();
    const float ppu = sprite.pixelsPerUnit();
    const Rect& r = sprite.rect();
    // Flips negate positions and leave the UVs alone, which mirrors around the pivot at the origin
    // and reverses the winding when just one axis is flipped.
    const float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
    if (mode == SpriteDrawMode::Simple) {
        const Vector2 s = sprite.size();
        const float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y, x1 = x0 + s.x, y1 = y0 + s.y;
        Quad q;
        q.position[0] = {x0 * sx, y0 * sy};
        q.position[1] = {x0 * sx, y1 * sy};
        q.position[2] = {x1 * sx, y1 * sy};
        q.position[3] = {x1 * sx, y0 * sy};
        q.uv[0] = {uv.x, uv.y};
        q.uv[1] = {uv.x, uv.w};
        q.uv[2] = {uv.z, uv.w};
        q.uv[3] = {uv.z, uv.y};
        quads.push_back(q);
        return quads;
    }
    const Vector4& border = sprite.border();
    // A negative size is laid out like its positive value; mirroring here comes from the flips
    // alone.
    const float w = std::fabs(size.x), h = std::fabs(size.y);
    const bool tiled = mode == SpriteDrawMode::Tiled;
    // Borders go in twice, in world units for the positions and in pixels for the UVs. One tile is
    // the inner part at natural size: a sprite 100 pixels wide with 10 pixel borders at 100 pixels
    // per unit gives 0.8.
    const auto xs = SplitAxis(w, border.x / ppu, border.z / ppu, uv.x, uv.z, border.x, border.z, r.width, tiled,
                              (r.width - border.x - border.z) / ppu);
    const auto ys = SplitAxis(h, border.y / ppu, border.w / ppu, uv.y, uv.w, border.y, border.w, r.height, tiled,
                              (r.height - border.y - border.w) / ppu);
    const float ox = -pivot.x * w, oy = -pivot.y * h;
    quads.reserve(xs.size() * ys.size());
    // Sliced gives at most 3 x 3 quads; a border or middle of zero length leaves out its row or
    // column.
    for (const Segment& y : ys)
        for (const Segment& x : xs) {
            Quad q;
            q.position[0] = {(ox + x.p0) * sx, (oy + y.p0) * sy};
            q.position[1] = {(ox + x.p0) * sx, (oy + y.p1) * sy};
            q.position[2] = {(ox + x.p1) * sx, (oy + y.p1) * sy};
            q.position[3] = {(ox + x.p1) * sx, (oy + y.p0) * sy};
            q.uv[0] = {x.t0, y.t0};
            q.uv[1] = {x.t0, y.t1};
            q.uv[2] = {x.t1, y.t1};
            q.uv[3] = {x.t1, y.t0};
            quads.push_back(q);
        }
    return quads;
}

// A flip mirrors the box around the pivot, so only the centre changes sign: pivot (0, 0) and size
// 2 x 1 give centre (1, 0.5), or (-1, 0.5) with _flipX.
Bounds SpriteRenderer::localBounds() const {
    const Sprite* s = sprite();
    if (!s) return {};
    if (_drawMode == SpriteDrawMode::Simple) {
        Bounds b = s->bounds();
        if (_flipX) b.center.x = -b.center.x;
        if (_flipY) b.center.y = -b.center.y;
        return b;
    }
    const Vector2 p = s->normalizedPivot();
    const float w = std::fabs(_size.x), h = std::fabs(_size.y);
    Vector3 c((0.5f - p.x) * w, (0.5f - p.y) * h, 0.0f);
    if (_flipX) c.x = -c.x;
    if (_flipY) c.y = -c.y;
    return Bounds(c, Vector3(w, h, 0.0f));
}

namespace {

// Writes four vertices per quad through the pointer AddQuad returns, in the corner order of
// BuildQuads.
void EmitQuads(RenderBatcher& batcher, const std::vector<SpriteRenderer::Quad>& quads, const Matrix4x4& m,
               Color32 color) {
    for (const auto& q : quads) {
        Vertex2D* v = batcher.AddQuad();
        for (int i = 0; i < 4; ++i) {
            v[i].position = m.MultiplyPoint3x4(Vector3(q.position[i].x, q.position[i].y, 0.0f));
            v[i].color = color;
            v[i].uv = q.uv[i];
        }
    }
}

StencilMode StencilFor(SpriteMaskInteraction i) {
    switch (i) {
        case SpriteMaskInteraction::VisibleInsideMask: return StencilMode::InsideMask;
        case SpriteMaskInteraction::VisibleOutsideMask: return StencilMode::OutsideMask;
        case SpriteMaskInteraction::None: break;
    }
    return StencilMode::Off;
}

}  // namespace

void SpriteRenderer::Draw(RenderBatcher& batcher, const Camera&) {
    Sprite* s = sprite();
    if (!s) return;
    Texture2D* tex = s->texture();
    Material* mat = MaterialAt(0, Material::defaultSpriteMaterial());
    // Only a missing texture gets the placeholder; a missing sprite has returned above. _warned
    // keeps the log to once per renderer instead of once per draw.
    if (!tex) {
        if (!_warned) Debug::LogWarning("SpriteRenderer: sprite '" + s->name() + "' has no texture", this);
        _warned = true;
        tex = Texture2D::placeholderTexture();
    }
    batcher.SetState(mat, tex, &propertyBlock().values(), StencilFor(_maskInteraction));
    batcher.BeginItem({gameObject()->GetInstanceID(), s->name(), _sortingLayerID, _sortingOrder});
    if (_drawMode == SpriteDrawMode::Simple) {
        // The common case without the quad list.
        const Matrix4x4& m = transform()->localToWorldMatrix();
        const Vector4 uv = s->uvRect();
        const Vector2 sz = s->size(), pv = s->normalizedPivot();
        const float fx = _flipX ? -1.0f : 1.0f, fy = _flipY ? -1.0f : 1.0f;
        // The flip sign is folded into each term: pivot 0.5, width 2 and _flipX give x0 = 1 and x1
        // = -1, so v[0] still carries the left UV at its mirrored place.
        const float x0 = -pv.x * sz.x * fx, y0 = -pv.y * sz.y * fy, x1 = x0 + sz.x * fx, y1 = y0 + sz.y * fy;
        const Color32 c(_color);
        // Corners as origin + x * column0 + y * column1 (z is 0).
        auto at = [&m](float x, float y) {
            return Vector3(m.m03 + x * m.m00 + y * m.m01, m.m13 + x * m.m10 + y * m.m11, m.m23 + x * m.m20 + y * m.m21);
        };
        Vertex2D* v = batcher.AddQuad();
        v[0] = {at(x0, y0), c, {uv.x, uv.y}};
        v[1] = {at(x0, y1), c, {uv.x, uv.w}};
        v[2] = {at(x1, y1), c, {uv.z, uv.w}};
        v[3] = {at(x1, y0), c, {uv.z, uv.y}};
        return;
    }
    _scratch = BuildQuads(*s, _drawMode, _size, _flipX, _flipY);
    EmitQuads(batcher, _scratch, transform()->localToWorldMatrix(), Color32(_color));
}

Bounds SpriteMask::localBounds() const {
    const Sprite* s = sprite();
    // A mask has no flip, draw mode or size of its own, so the sprite's box is the drawn box.
    return s ? s->bounds() : Bounds();
}

void SpriteMask::Draw(RenderBatcher& batcher, const Camera&) {
    Sprite* s = sprite();
    // Unlike SpriteRenderer::Draw, a missing texture draws nothing here: a placeholder would mark
    // a shape the sprite doesn't have.
    if (!s || !s->texture()) return;
    // Shared by all masks; made on the first draw, and again if the Ref should test false later.
    static Ref<Material> maskMaterial;
    if (!maskMaterial) {
        maskMaterial = Material::Create(Shader::Find("Sprites/Mask"));
        maskMaterial->SetName("Sprites-Mask");
    }
    batcher.SetState(MaterialAt(0, maskMaterial.Get()), s->texture(), nullptr, StencilMode::WriteMask, _alphaCutoff);
    batcher.BeginItem({gameObject()->GetInstanceID(), s->name(), _sortingLayerID, _sortingOrder});
    // Simple ignores the size argument, so an empty one will do.
    EmitQuads(batcher, SpriteRenderer::BuildQuads(*s, SpriteDrawMode::Simple, {}, false, false),
              transform()->localToWorldMatrix(), Color32(255, 255, 255, 255));
}

}  // namespace qm
