/*
 * Turns a spline into a filled polygon and an edge strip, and draws both. Outline samples the
 * spline's cubic segments into points, TriangulatePolygon fills a closed outline, and
 * RefreshSpriteShape stores the resulting vertices, indices and bounds in the controller. Spline's
 * setters raise its version and SetSplineDetail raises _settings; RefreshSpriteShape compares both
 * with the values of its last build and does nothing when they match. The renderer calls it before
 * reading bounds or geometry, so the mesh is built only when needed.
 */
#include "engine/render/SpriteShape.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderPipeline.h"

namespace qm {

QM_REGISTER_ENUM(ShapeTangentMode) {
    e.Name("ShapeTangentMode").Values(QM_ENUMERATORS(ShapeTangentMode, Linear, Continuous, Broken));
}
QM_REGISTER(SplineControlPoint) {
    t.Name("SplineControlPoint")
        .ValueType()
        .Field<&SplineControlPoint::position>("position")
        .Field<&SplineControlPoint::leftTangent>("leftTangent")
        .Field<&SplineControlPoint::rightTangent>("rightTangent")
        .Field<&SplineControlPoint::mode>("mode");
}
QM_REGISTER(Spline) {
    t.Name("Spline")
        .ValueType()
        .PrivateField<&Spline::_points>("points", SerializeField{})
        .PrivateField<&Spline::_isOpenEnded>("isOpenEnded", SerializeField{});
}
QM_REGISTER(SpriteShapeController) {
    t.Name("SpriteShapeController")
        .PresentationOnly()
        .PrivateField<&SpriteShapeController::_spline>("spline", SerializeField{})
        .PrivateField<&SpriteShapeController::_splineDetail>("splineDetail", SerializeField{})
        .PrivateField<&SpriteShapeController::_edgeHeight>("edgeHeight", SerializeField{})
        .PrivateField<&SpriteShapeController::_edgeAngleLimit>("edgeAngleLimit", SerializeField{})
        .PrivateField<&SpriteShapeController::_fillScale>("fillScale", SerializeField{})
        .PrivateField<&SpriteShapeController::_edgeScale>("edgeScale", SerializeField{});
}
QM_REGISTER(SpriteShapeRenderer) {
    t.Name("SpriteShapeRenderer")
        .PresentationOnly().PrivateField<&SpriteShapeRenderer::_color>("color", SerializeField{});
}

// Spline.

SplineControlPoint& Spline::At(int index) {
    if (index < 0 || index >= GetPointCount()) throw ArgumentOutOfRangeException("index");
    return _points[static_cast<size_t>(index)];
}
const SplineControlPoint& Spline::At(int index) const {
    if (index < 0 || index >= GetPointCount()) throw ArgumentOutOfRangeException("index");
    return _points[static_cast<size_t>(index)];
}

void Spline::InsertPointAt(int index, const Vector3& position) {
    // index may equal the point count, which appends; At stops one short of that.
    if (index < 0 || index > GetPointCount()) throw ArgumentOutOfRangeException("index");
    SplineControlPoint p;
    p.position = position;
    _points.insert(_points.begin() + index, p);
    // Each edit has to raise the version, or RefreshSpriteShape would keep the old mesh.
    ++_version;
}

void Spline::RemovePointAt(int index) {
    // Called only for its range check, which must come before the erase: erasing at an iterator
    // out of range is undefined behaviour.
    At(index);
    _points.erase(_points.begin() + index);
    ++_version;
}

void Spline::Clear() {
    _points.clear();
    ++_version;
}

Vector3 Spline::GetPosition(int index) const { return At(index).position; }
void Spline::SetPosition(int index, const Vector3& position) {
    At(index).position = position;
    ++_version;
}
ShapeTangentMode Spline::GetTangentMode(int index) const { return At(index).mode; }
void Spline::SetTangentMode(int index, ShapeTangentMode mode) {
    // The tangents keep their values here; Continuous takes hold at the next SetLeftTangent or
    // SetRightTangent.
    At(index).mode = mode;
    ++_version;
}
Vector3 Spline::GetLeftTangent(int index) const { return At(index).leftTangent; }
void Spline::SetLeftTangent(int index, const Vector3& tangent) {
    SplineControlPoint& p = At(index);
    p.leftTangent = tangent;
    // In Continuous mode the opposite tangent mirrors this one: a left tangent of (-1, 0, 0) makes
    // the right one (1, 0, 0), so the curve passes the point without a kink.
    if (p.mode == ShapeTangentMode::Continuous) p.rightTangent = -tangent;
    ++_version;
}
Vector3 Spline::GetRightTangent(int index) const { return At(index).rightTangent; }
void Spline::SetRightTangent(int index, const Vector3& tangent) {
    SplineControlPoint& p = At(index);
    p.rightTangent = tangent;
    if (p.mode == ShapeTangentMode::Continuous) p.leftTangent = -tangent;
    ++_version;
}

// Triangulation.

namespace {

// Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise: (0, 0), (1,
// 0), (0, 1) gives 1.
float Cross2(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Needs a, b, c in counter-clockwise order. A point on an edge counts as inside, so no ear is cut
// past a vertex that touches it.
bool Inside(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

}  // namespace

// Ear clipping: walks the remaining corners, cuts off one whose triangle is convex and holds no
// other remaining point, and repeats until three are left. A unit square with corners 0, 1, 2, 3
// gives (3, 0, 1) and then (1, 2, 3). Fewer than three points give no triangles.
std::vector<uint32_t> TriangulatePolygon(const std::vector<Vector2>& pts) {
    std::vector<uint32_t> out;
    const size_t n = pts.size();
    if (n < 3) return out;
    // The sum is twice the signed area, and its sign tells the winding. Doubles limit the
    // cancellation when the outline lies far from the origin.
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = pts[i];
        const Vector2& b = pts[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    // Only the index order is reversed, so the result still refers to positions in pts.
    if (area < 0.0) std::reverse(idx.begin(), idx.end());  // work counter-clockwise
    // Bounds the work when no ear can be found, as a self-crossing outline may cause; the
    // triangles cut so far are then returned.
    size_t guard = 2 * n * n + 8;
    size_t i = 0;
    while (idx.size() > 3 && guard-- > 0) {
        const size_t m = idx.size();
        const uint32_t ia = idx[(i + m - 1) % m], ib = idx[i % m], ic = idx[(i + 1) % m];
        const Vector2 &a = pts[ia], &b = pts[ib], &c = pts[ic];
        const float turn = Cross2(a, b, c);
        // The dot product limits this to points passed while going forward; a spike that doubles
        // back has a negative one and is not removed here.
        if (std::fabs(turn) <= 1e-9f && (b - a).sqrMagnitude() * (c - b).sqrMagnitude() >= 0.0f &&
            Vector2::Dot(b - a, c - b) >= 0.0f) {
            // A point on a straight run adds nothing to the shape.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % m));
            i = i % idx.size();
            continue;
        }
        // A reflex corner has a negative turn and can't be an ear, so the scan over the other
        // points is skipped for it.
        bool ear = turn > 1e-9f;
        for (size_t k = 0; ear && k < m; ++k) {
            const uint32_t ik = idx[k];
            if (ik == ia || ik == ib || ik == ic) continue;
            if (Inside(pts[ik], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % m));
            // After the erase the same i names the following corner; the modulo wraps it when the
            // last entry was the one removed.
            i = i % idx.size();
        } else {
            i = (i + 1) % m;
        }
    }
    if (idx.size() == 3 && Cross2(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > 1e-9f)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Controller.

void SpriteShapeController::SetSplineDetail(int value) {
    _splineDetail = std::clamp(value, 1, 64);
    ++_settings;
}

std::vector<Vector2> SpriteShapeController::Outline() const {
    std::vector<Vector2> out;
    const auto& p = _spline.points();
    const size_t n = p.size();
    if (n == 0) return out;
    const size_t segments = _spline.isOpenEnded() ? n - 1 : n;
    // Clamped again because _splineDetail is also a registered field and can hold a value that did
    // not pass through SetSplineDetail.
    const int detail = std::clamp(_splineDetail, 1, 64);
    for (size_t s = 0; s < segments; ++s) {
        const SplineControlPoint& a = p[s];
        const SplineControlPoint& b = p[(s + 1) % n];
        const bool curved = a.mode != ShapeTangentMode::Linear || b.mode != ShapeTangentMode::Linear;
        // A Linear end puts its control point on the point itself, so its stored tangent is
        // ignored even when the other end is curved.
        const Vector3 c0 = a.position + (a.mode == ShapeTangentMode::Linear ? Vector3::zero : a.rightTangent);
        const Vector3 c1 = b.position + (b.mode == ShapeTangentMode::Linear ? Vector3::zero : b.leftTangent);
        const int steps = curved ? detail : 1;
        // k stops before t = 1, since that point is the start of the next segment. A closed square
        // of Linear points gives 4 points; an open run of 3 gives 2 here and the last one below.
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const float u = 1.0f - t;
            const Vector3 q = a.position * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) + b.position * (t * t * t);
            out.push_back({q.x, q.y});
        }
    }
    if (_spline.isOpenEnded()) out.push_back({p[n - 1].position.x, p[n - 1].position.y});
    // Repeated points would make zero-length edges.
    std::vector<Vector2> clean;
    for (const Vector2& v : out)
        if (std::isfinite(v.x) && std::isfinite(v.y) && (clean.empty() || (v - clean.back()).sqrMagnitude() > 1e-12f))
            clean.push_back(v);
    // A closed outline joins its last point to its first by index, so a last point equal to the
    // first would add an edge of no length.
    if (clean.size() > 1 && (clean.front() - clean.back()).sqrMagnitude() <= 1e-12f) clean.pop_back();
    return clean;
}

void SpriteShapeController::RefreshSpriteShape() {
    if (_builtVersion == _spline.version() && _builtSettings == _settings) return;
    _builtVersion = _spline.version();
    _builtSettings = _settings;
    ++_builds;
    _fill.clear();
    _fillIdx.clear();
    _edge.clear();
    _edgeIdx.clear();
    const std::vector<Vector2> outline = Outline();
    _bounds = {};
    if (outline.empty()) return;
    // Starts at the first point and not at a default box, so the origin isn't pulled into the
    // bounds.
    Bounds b(Vector3(outline[0].x, outline[0].y, 0), Vector3::zero);
    const float fs = _fillScale > 0.0f && std::isfinite(_fillScale) ? _fillScale : 1.0f;
    for (const Vector2& v : outline) {
        b.Encapsulate(Vector3(v.x, v.y, 0));
        // UVs follow the local position, so the texture keeps its density whatever the shape's
        // size: x = 3 with a scale of 2 gives u = 1.5.
        _fill.push_back({Vector3(v.x, v.y, 0), {255, 255, 255, 255}, {v.x / fs, v.y / fs}});
    }
    // An open spline keeps its fill vertices but gets no indices, which makes the renderer skip
    // the fill.
    if (!_spline.isOpenEnded()) _fillIdx = TriangulatePolygon(outline);
    // Outward normals: to the right of travel for a counter-clockwise outline.
    double area = 0.0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& c = outline[(i + 1) % outline.size()];
        area += static_cast<double>(a.x) * c.y - static_cast<double>(c.x) * a.y;
    }
    // For a clockwise outline the factor turns the normal round. The top edge of a
    // counter-clockwise box runs along (-1, 0) and gets the normal (0, 1).
    const float outward = area >= 0.0 ? 1.0f : -1.0f;
    // Limits the strip to edges whose normal lies within this angle of straight up, compared as a
    // cosine: a limit of 45 gives about 0.707, so a flat top passes with n.y = 1 and a vertical
    // side fails with 0.
    const float cosLimit = Mathf::Cos(std::clamp(_edgeAngleLimit, 0.0f, 180.0f) * Mathf::Deg2Rad);
    const float es = _edgeScale > 0.0f && std::isfinite(_edgeScale) ? _edgeScale : 1.0f;
    // Half the height goes to each side of the outline. A zero, negative or non-finite height
    // leaves h at or below 0, and the loop below then adds no strip.
    const float h = std::isfinite(_edgeHeight) ? _edgeHeight * 0.5f : 0.0f;
    const size_t edges = _spline.isOpenEnded() ? outline.size() - 1 : outline.size();
    float along = 0.0f;
    for (size_t i = 0; i < edges && h > 0.0f; ++i) {
        const Vector2 a = outline[i], c = outline[(i + 1) % outline.size()];
        const Vector2 d = c - a;
        const float len = d.magnitude();
        if (len <= 0.0f) continue;
        const Vector2 n = Vector2(d.y, -d.x) * (outward / len);
        const float u0 = along / es, u1 = (along + len) / es;
        // Advances before the angle test, so skipped edges still use up texture length and u
        // depends only on the distance along the outline. With _edgeScale 2, an edge of length 1
        // that follows another of length 1 runs from 0.5 to 1.
        along += len;
        if (n.y < cosLimit) continue;
        const auto base = static_cast<uint32_t>(_edge.size());
        const Color32 w(255, 255, 255, 255);
        // Each edge gets four vertices of its own, because neighbouring edges differ in normal and
        // can't share corners.
        _edge.push_back({Vector3(a.x - n.x * h, a.y - n.y * h, 0), w, {u0, 0}});
        _edge.push_back({Vector3(a.x + n.x * h, a.y + n.y * h, 0), w, {u0, 1}});
        _edge.push_back({Vector3(c.x + n.x * h, c.y + n.y * h, 0), w, {u1, 1}});
        _edge.push_back({Vector3(c.x - n.x * h, c.y - n.y * h, 0), w, {u1, 0}});
        _edgeIdx.insert(_edgeIdx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        b.Encapsulate(Vector3(a.x + n.x * h, a.y + n.y * h, 0));
        b.Encapsulate(Vector3(c.x + n.x * h, c.y + n.y * h, 0));
    }
    _bounds = b;
}

// Renderer.

Bounds SpriteShapeRenderer::localBounds() const {
    SpriteShapeController* c = GetComponent<SpriteShapeController>();
    if (!c) return {};
    // Bounds may be asked for before any draw, so the mesh is brought up to date here too.
    c->RefreshSpriteShape();
    return c->localBounds();
}

void SpriteShapeRenderer::Draw(RenderBatcher& batcher, const Camera&) {
    SpriteShapeController* c = GetComponent<SpriteShapeController>();
    if (!c) return;
    c->RefreshSpriteShape();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Color32 tint(_color);
    // Moves the local vertices through the transform into _scratch and replaces their stored white
    // with the tint, so a new colour or position needs no rebuild. An empty index list begins no
    // item.
    auto emit = [&](const std::vector<Vertex2D>& verts, const std::vector<uint32_t>& idx, size_t slot) {
        if (idx.empty()) return;
        Material* mat = MaterialAt(slot, Material::defaultSpriteMaterial());
        _scratch.resize(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) _scratch[i] = {m.MultiplyPoint3x4(verts[i].position), tint, verts[i].uv};
        batcher.SetState(mat, nullptr, &propertyBlock().values());
        batcher.BeginItem({gameObject()->GetInstanceID(), {}, _sortingLayerID, _sortingOrder});
        batcher.AddTriangles(_scratch.data(), _scratch.size(), idx.data(), idx.size());
    };
    // The fill is submitted first and the edge after it, each with its own material slot.
    emit(c->fillVertices(), c->fillIndices(), 0);
    emit(c->edgeVertices(), c->edgeIndices(), 1);
}

}  // namespace qm
