/*
 * Builds shadows and outlines by rewriting a graphic's mesh in place. ApplyShadows takes the mesh
 * as it stands, writes one tinted, shifted copy per offset and appends the originals last, so that
 * they draw on top. The setters go through Dirty, which only marks the graphic's vertices; the
 * mesh changes when ModifyMesh is called.
 */
#include "engine/ui/MeshEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

using ui_detail::ToColor32;

QM_REGISTER(BaseMeshEffect) { t.Name("BaseMeshEffect").PresentationOnly(); }
QM_REGISTER(Shadow) {
    t.Name("Shadow").PresentationOnly()
        .PrivateField<&Shadow::_effectColor>("effectColor", SerializeField{})
        .PrivateField<&Shadow::_effectDistance>("effectDistance", SerializeField{})
        .PrivateField<&Shadow::_useGraphicAlpha>("useGraphicAlpha", SerializeField{});
}
QM_REGISTER(Outline) { t.Name("Outline").PresentationOnly(); }

void BaseMeshEffect::Dirty() {
    if (!gameObject()) return;
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::SetEffectDistance(Vector2 d) {
    // Clamping would let a NaN through, so non-finite input is dropped and the old distance stays.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    _effectDistance = {std::clamp(d.x, -600.0f, 600.0f), std::clamp(d.y, -600.0f, 600.0f)};
    Dirty();
}

void Shadow::ApplyShadows(VertexHelper& vh, const std::vector<Vector2>& offsets) const {
    // Copied by value, because the helper's own vectors are cleared and refilled below.
    std::vector<UIVertex> verts = vh.vertices();
    std::vector<uint32_t> idx = vh.indices();
    const size_t n = verts.size();
    std::vector<UIVertex>& outV = vh.vertices();
    std::vector<uint32_t>& outI = vh.indices();
    outV.clear();
    outI.clear();
    Color32 ec = ToColor32(_effectColor);
    for (const Vector2& o : offsets) {
        // Indices are shifted past the vertices already written: for a quad, Outline's copies get
        // bases 0, 4, 8 and 12, and the originals 16.
        uint32_t base = static_cast<uint32_t>(outV.size());
        for (const UIVertex& v : verts) {
            UIVertex s = v;
            s.position.x += o.x;
            s.position.y += o.y;
            s.color = ec;
            // Scales the effect's alpha by the vertex's: 128 and 128 give 16384 / 255 = 64.
            if (_useGraphicAlpha) s.color.a = static_cast<uint8_t>((static_cast<int>(ec.a) * v.color.a) / 255);
            outV.push_back(s);
        }
        for (uint32_t i : idx) outI.push_back(base + i);
    }
    uint32_t base = static_cast<uint32_t>(outV.size());
    outV.insert(outV.end(), verts.begin(), verts.end());
    for (uint32_t i : idx) outI.push_back(base + i);
    (void)n;
}

void Shadow::ModifyMesh(VertexHelper& vh) { ApplyShadows(vh, {_effectDistance}); }

void Outline::ModifyMesh(VertexHelper& vh) {
    Vector2 d = _effectDistance;
    ApplyShadows(vh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

}  // namespace qm
