#pragma once
// A shape drawn along a spline: the controller's spline is a closed (or
// open-ended) chain of cubic Bezier segments, point i to point i+1 with
// control points position_i + rightTangent_i and position_i+1 +
// leftTangent_i+1 (Linear points ignore their tangents). The renderer fills
// the closed outline (ear clipping) with material 0 and runs an edge strip
// of edgeHeight along the segments that face up (their outward normal within
// edgeAngleLimit degrees of +y) with material 1. The mesh is rebuilt when
// the spline changed since the last build.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace qm {

enum class ShapeTangentMode { Linear = 0, Continuous = 1, Broken = 2 };
QM_DECLARE_ENUM(ShapeTangentMode)

struct SplineControlPoint {
    QM_TYPE(SplineControlPoint, NoBase)
    Vector3 position;
    Vector3 leftTangent;
    Vector3 rightTangent;
    ShapeTangentMode mode = ShapeTangentMode::Linear;
};

class Spline {
    QM_TYPE(Spline, NoBase)
public:
    int GetPointCount() const { return static_cast<int>(_points.size()); }
    // index 0..count: ArgumentOutOfRangeException outside.
    void InsertPointAt(int index, const Vector3& position);
    void RemovePointAt(int index);
    void Clear();
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    ShapeTangentMode GetTangentMode(int index) const;
    void SetTangentMode(int index, ShapeTangentMode mode);
    Vector3 GetLeftTangent(int index) const;
    // Continuous points mirror the other tangent.
    void SetLeftTangent(int index, const Vector3& tangent);
    Vector3 GetRightTangent(int index) const;
    void SetRightTangent(int index, const Vector3& tangent);
    bool isOpenEnded() const { return _isOpenEnded; }
    void SetIsOpenEnded(bool value) { _isOpenEnded = value; ++_version; }
    // Bumped by every change.
    uint64_t version() const { return _version; }
    const std::vector<SplineControlPoint>& points() const { return _points; }

private:
    SplineControlPoint& At(int index);
    const SplineControlPoint& At(int index) const;
    std::vector<SplineControlPoint> _points;
    bool _isOpenEnded = false;
    uint64_t _version = 1;
};

class SpriteShapeController : public Component {
    QM_OBJECT(SpriteShapeController, Component)
public:
    Spline& spline() { return _spline; }
    const Spline& spline() const { return _spline; }
    int splineDetail() const { return _splineDetail; }
    // Samples per curved segment, 1..64.
    void SetSplineDetail(int value);
    float edgeHeight() const { return _edgeHeight; }
    void SetEdgeHeight(float value) { _edgeHeight = value; ++_settings; }
    float edgeAngleLimit() const { return _edgeAngleLimit; }
    void SetEdgeAngleLimit(float value) { _edgeAngleLimit = value; ++_settings; }
    // World units per repeat of the fill texture and of the edge texture.
    float fillScale() const { return _fillScale; }
    void SetFillScale(float value) { _fillScale = value; ++_settings; }
    float edgeScale() const { return _edgeScale; }
    void SetEdgeScale(float value) { _edgeScale = value; ++_settings; }

    // The outline in local space, as tessellated.
    std::vector<Vector2> Outline() const;
    // Rebuilds now when the spline or a setting changed.
    void RefreshSpriteShape();
    void BakeMesh() { RefreshSpriteShape(); }
    // Local-space geometry; uv of the fill from position, of the edge along it.
    const std::vector<Vertex2D>& fillVertices() const { return _fill; }
    const std::vector<uint32_t>& fillIndices() const { return _fillIdx; }
    const std::vector<Vertex2D>& edgeVertices() const { return _edge; }
    const std::vector<uint32_t>& edgeIndices() const { return _edgeIdx; }
    const Bounds& localBounds() const { return _bounds; }
    int buildCount() const { return _builds; }

private:
    Spline _spline;
    int _splineDetail = 16;
    float _edgeHeight = 0.25f;
    float _edgeAngleLimit = 60.0f;
    float _fillScale = 1.0f;
    float _edgeScale = 1.0f;
    uint64_t _builtVersion = 0;
    uint64_t _settings = 1, _builtSettings = 0;
    int _builds = 0;
    std::vector<Vertex2D> _fill, _edge;
    std::vector<uint32_t> _fillIdx, _edgeIdx;
    Bounds _bounds;
};

class SpriteShapeRenderer : public Renderer {
    QM_OBJECT(SpriteShapeRenderer, Renderer)
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    Bounds localBounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;

private:
    Color _color = Color::white;
    std::vector<Vertex2D> _scratch;
};

// Ear clipping of a simple polygon (either winding); triangles index the
// points. Fewer than three points, or a degenerate outline, gives what was
// found before no ear remained.
std::vector<uint32_t> TriangulatePolygon(const std::vector<Vector2>& points);

}  // namespace qm
