/*
 * Turns a list of points into a ribbon of triangles, with width and colour taken from a curve and
 * a gradient along its length. Draw calls BuildMesh on every draw and hands the result to the
 * batcher, so setters need not mark anything as changed. BuildMesh cleans the points, measures the
 * length, emits two vertices per point joined by mitred corners, and then adds the round ends.
 * Gradient evaluates colour and alpha from separate key lists through one shared interpolation.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderPipeline.h"

namespace qm {

QM_REGISTER(GradientColorKey) {
    t.Name("GradientColorKey").ValueType().Field<&GradientColorKey::color>("color").Field<&GradientColorKey::time>("time");
}
QM_REGISTER(GradientAlphaKey) {
    t.Name("GradientAlphaKey").ValueType().Field<&GradientAlphaKey::alpha>("alpha").Field<&GradientAlphaKey::time>("time");
}
QM_REGISTER(Gradient) {
    t.Name("Gradient").ValueType().Field<&Gradient::colorKeys>("colorKeys").Field<&Gradient::alphaKeys>("alphaKeys");
}
// _vertices and _indices are not registered: they are scratch buffers that Draw refills.
QM_REGISTER(LineRenderer) {
    t.Name("LineRenderer")
        .PresentationOnly()
        .PrivateField<&LineRenderer::_positions>("positions", SerializeField{})
        .PrivateField<&LineRenderer::_useWorldSpace>("useWorldSpace", SerializeField{})
        .PrivateField<&LineRenderer::_loop>("loop", SerializeField{})
        .PrivateField<&LineRenderer::_widthMultiplier>("widthMultiplier", SerializeField{})
        .PrivateField<&LineRenderer::_widthCurve>("widthCurve", SerializeField{})
        .PrivateField<&LineRenderer::_colorGradient>("colorGradient", SerializeField{})
        .PrivateField<&LineRenderer::_numCapVertices>("numCapVertices", SerializeField{});
}

namespace {

template <class K, class V, class Get>
V Interpolate(const std::vector<K>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    // Sorts pointers, so keys may stand in any order and the caller's list is left as it is. Keys
    // with equal times keep their list order.
    std::vector<const K*> sorted;
    for (const K& k : keys) sorted.push_back(&k);
    std::stable_sort(sorted.begin(), sorted.end(), [](const K* a, const K* b) { return a->time < b->time; });
    // Written as a negation so that a NaN time also takes the first key instead of falling through
    // the loop.
    if (!(t > sorted.front()->time)) return get(*sorted.front());
    for (size_t i = 1; i < sorted.size(); ++i)
        if (t <= sorted[i]->time) {
            // With keys at 0.2 and 0.6, t = 0.3 gives a span of 0.4 and f = 0.25. Two keys at the
            // same time make a hard step: up to that time the blend runs towards the first, beyond
            // it the blend starts from the second.
            const float span = sorted[i]->time - sorted[i - 1]->time;
            const float f = span > 0.0f ? (t - sorted[i - 1]->time) / span : 1.0f;
            return get(*sorted[i - 1]) + (get(*sorted[i]) - get(*sorted[i - 1])) * f;
        }
    return get(*sorted.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
    // The alpha inside a colour key is ignored; alpha comes from alphaKeys alone, and is 1 when
    // there are none.
    const Color c = Interpolate(colorKeys, time, Color::white, [](const GradientColorKey& k) { return k.color; });
    const float a = Interpolate(alphaKeys, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {c.r, c.g, c.b, a};
}

Gradient Gradient::Solid(const Color& c) { return Between(c, c); }

Gradient Gradient::Between(const Color& start, const Color& end) {
    Gradient g;
    g.colorKeys = {{start, 0.0f}, {end, 1.0f}};
    // The alphas get keys of their own, because Evaluate doesn't look at the alpha of the colour
    // keys.
    g.alphaKeys = {{start.a, 0.0f}, {end.a, 1.0f}};
    return g;
}

LineRenderer::LineRenderer() : _widthCurve(AnimationCurve::Constant(0.0f, 1.0f, 1.0f)) {
    _positions = {Vector3(0, 0, 0), Vector3(0, 0, 1)};
}

void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
    _positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetWidth(float start, float end) {
    // Without this reset an earlier multiplier would scale the new widths, and startWidth() would
    // not return start.
    _widthMultiplier = 1.0f;
    _widthCurve = AnimationCurve::Linear(0.0f, start, 1.0f, end);
}

Bounds LineRenderer::bounds() const {
    // With no points the box has no size and sits at the transform, which gives callers a usable
    // position.
    if (_positions.empty()) return Bounds(transform()->position(), Vector3::zero);
    const Matrix4x4& m = transform()->localToWorldMatrix();
    auto world = [&](const Vector3& p) { return _useWorldSpace ? p : m.MultiplyPoint3x4(p); };
    Bounds b(world(_positions[0]), Vector3::zero);
    for (const Vector3& p : _positions) b.Encapsulate(world(p));
    float w = 0.0f;
    // Uses the largest key by absolute value, so negative widths count too. The small constant
    // below keeps the box of a zero-width line from being flat.
    for (const Keyframe& k : _widthCurve.keys()) w = std::max(w, std::fabs(k.value));
    b.Expand(std::fabs(w * _widthMultiplier) + 0.0001f);
    return b;
}

void LineRenderer::BuildMesh(std::vector<Vertex2D>& verts, std::vector<uint32_t>& idx) const {
    // Cleared before any early return, so a line that can't be drawn yields empty lists and not
    // the previous mesh.
    verts.clear();
    idx.clear();
    std::vector<Vector3> pts;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (const Vector3& p : _positions) {
        const Vector3 w = _useWorldSpace ? p : m.MultiplyPoint3x4(p);
        // One infinite or NaN point drops the whole line.
        if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return;
        // Skips a point within about 1e-6 units of the last one kept (the limit is squared),
        // because a segment without length has no direction.
        if (pts.empty() || (w - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(w);
    }
    // Closes the loop by repeating the first point, so a square of 4 points becomes 5. Two points
    // are not closed, as the way back would cover the same segment.
    if (_loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0.0f);
    // Running length: points at x = 0, 1 and 4 give 0, 1 and 4, hence t = 0, 0.25 and 1 below.
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).magnitude();
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    // Turns a direction a quarter left in the xy plane, (1, 0) to (0, 1). A segment running along
    // z has no such side and gets the y axis.
    auto side = [](const Vector3& d) {
        const Vector3 n(-d.y, d.x, 0.0f);
        const float len = n.magnitude();
        return len > 1e-6f ? n / len : Vector3(0, 1, 0);
    };
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const float t = along[i] / total;
        const float half = _widthCurve.Evaluate(t) * _widthMultiplier * 0.5f;
        Vector3 normal;
        float miter = 1.0f;
        // A closed loop has at least 3 distinct points plus the repeated one, hence more than 3.
        const bool closed = _loop && n > 3;
        // The ends of an open line use their single segment twice. In a closed one the first and
        // last points share the same two segments, so both get the same normal and the seam meets.
        const Vector3 prev = i > 0 ? pts[i] - pts[i - 1] : (closed ? pts[n - 1] - pts[n - 2] : pts[1] - pts[0]);
        const Vector3 next = i + 1 < n ? pts[i + 1] - pts[i] : (closed ? pts[1] - pts[0] : pts[n - 1] - pts[n - 2]);
        const Vector3 n0 = side(prev), n1 = side(next);
        // The sum of both sides bisects the corner. When the line turns straight back the sides
        // cancel out, and the side of the next segment is used.
        normal = n0 + n1;
        const float len = normal.magnitude();
        normal = len > 1e-6f ? normal / len : n1;
        // Widening by 1 / cosHalf keeps the segments at full width through the bend: a right angle
        // has cosHalf = 0.707 and a factor of 1.414.
        const float cosHalf = Vector3::Dot(normal, n1);
        // Sharp corners keep at most twice the width.
        miter = cosHalf > 0.5f ? 1.0f / cosHalf : 2.0f;
        const Color32 c(_colorGradient.Evaluate(t));
        const auto base = static_cast<uint32_t>(verts.size());
        verts.push_back({pts[i] + normal * (half * miter), c, {t, 1.0f}});
        verts.push_back({pts[i] - normal * (half * miter), c, {t, 0.0f}});
        if (i > 0) {
            // Two triangles join this pair of vertices to the previous pair; with base = 2 they
            // are 0, 2, 3 and 0, 3, 1.
            idx.insert(idx.end(), {base - 2, base, base + 1, base - 2, base + 1, base - 1});
        }
    }
    if (_numCapVertices > 0 && !_loop) {
        // Builds a half-circle fan around the end point, from one edge of the strip over the
        // outward direction to the other edge.
        auto cap = [&](size_t at, const Vector3& outward, float t) {
            const float half = _widthCurve.Evaluate(t) * _widthMultiplier * 0.5f;
            const Vector3 nrm = side(outward);
            const Color32 c(_colorGradient.Evaluate(t));
            const auto centre = static_cast<uint32_t>(verts.size());
            verts.push_back({pts[at], c, {t, 0.5f}});
            // One cap vertex gives 2 steps, so rim vertices at 0, 90 and 180 degrees and 2
            // triangles. Rim vertex k sits at index centre + 1 + k.
            const int steps = _numCapVertices + 1;
            for (int k = 0; k <= steps; ++k) {
                const float a = Mathf::PI * static_cast<float>(k) / static_cast<float>(steps);
                const Vector3 dir = nrm * Mathf::Cos(a) + outward.normalized() * Mathf::Sin(a);
                verts.push_back({pts[at] + dir * half, c, {t, 0.5f}});
                if (k > 0) idx.insert(idx.end(), {centre, centre + static_cast<uint32_t>(k), centre + static_cast<uint32_t>(k) + 1});
            }
        };
        cap(n - 1, pts[n - 1] - pts[n - 2], 1.0f);
        cap(0, pts[0] - pts[1], 0.0f);
    }
}

void LineRenderer::Draw(RenderBatcher& batcher, const Camera&) {
    BuildMesh(_vertices, _indices);
    if (_indices.empty()) return;
    // One material shared by all line renderers, made at the first draw that has triangles.
    static Ref<Material> lineMaterial;
    if (!lineMaterial) {
        lineMaterial = Material::Create(Shader::Find("Line"));
        lineMaterial->SetName("Default-Line");
    }
    batcher.SetState(MaterialAt(0, lineMaterial.Get()), nullptr, &propertyBlock().values());
    batcher.BeginItem({gameObject()->GetInstanceID(), {}, _sortingLayerID, _sortingOrder});
    batcher.AddTriangles(_vertices.data(), _vertices.size(), _indices.data(), _indices.size());
}

}  // namespace qm
