#pragma once
// A strip through its positions (world or local space), facing the camera's
// view axis (z): width = widthMultiplier x widthCurve(t), colour =
// colorGradient(t), t running 0..1 along the line's length. numCapVertices
// rounds the two ends; loop joins the last point to the first.
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace qm {

struct GradientColorKey {
    QM_TYPE(GradientColorKey, NoBase)
    Color color = Color::white;
    float time = 0.0f;
};
struct GradientAlphaKey {
    QM_TYPE(GradientAlphaKey, NoBase)
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour over 0..1: linear between keys, held outside them; no keys: white.
struct Gradient {
    QM_TYPE(Gradient, NoBase)
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    Color Evaluate(float time) const;
    static Gradient Solid(const Color& c);
    static Gradient Between(const Color& start, const Color& end);
};

class LineRenderer : public Renderer {
    QM_OBJECT(LineRenderer, Renderer)
public:
    LineRenderer();

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Negative counts become 0; new points are zero.
    void SetPositionCount(int count);
    // Out of range: ArgumentOutOfRangeException.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    const std::vector<Vector3>& GetPositions() const { return _positions; }
    void SetPositions(const std::vector<Vector3>& positions) { _positions = positions; }
    bool useWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool value) { _useWorldSpace = value; }
    bool loop() const { return _loop; }
    void SetLoop(bool value) { _loop = value; }
    float widthMultiplier() const { return _widthMultiplier; }
    void SetWidthMultiplier(float value) { _widthMultiplier = value; }
    const AnimationCurve& widthCurve() const { return _widthCurve; }
    void SetWidthCurve(const AnimationCurve& curve) { _widthCurve = curve; }
    float startWidth() const { return _widthCurve.Evaluate(0.0f) * _widthMultiplier; }
    float endWidth() const { return _widthCurve.Evaluate(1.0f) * _widthMultiplier; }
    // Sets a straight width curve from start to end (multiplier 1).
    void SetWidth(float start, float end);
    const Gradient& colorGradient() const { return _colorGradient; }
    void SetColorGradient(const Gradient& g) { _colorGradient = g; }
    Color startColor() const { return _colorGradient.Evaluate(0.0f); }
    Color endColor() const { return _colorGradient.Evaluate(1.0f); }
    void SetColors(const Color& start, const Color& end) { _colorGradient = Gradient::Between(start, end); }
    int numCapVertices() const { return _numCapVertices; }
    void SetNumCapVertices(int value) { _numCapVertices = value < 0 ? 0 : (value > 90 ? 90 : value); }

    Bounds bounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;
    // The strip's triangles in world space (tests read them).
    void BuildMesh(std::vector<Vertex2D>& vertices, std::vector<uint32_t>& indices) const;

private:
    std::vector<Vector3> _positions;
    bool _useWorldSpace = true;
    bool _loop = false;
    float _widthMultiplier = 1.0f;
    AnimationCurve _widthCurve;
    Gradient _colorGradient;
    int _numCapVertices = 0;
    std::vector<Vertex2D> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace qm
