#pragma once
// A straight segment between two points in the plane.
#include "engine/math/Ray2D.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Type.h"

namespace qm {

class Line2 {
    QM_TYPE(Line2, ::qm::NoBase)

public:
    Line2() = default;
    Line2(Vector2 start, Vector2 end) : _start(start), _end(end) {}

    Vector2 Start() const { return _start; }
    Vector2 End() const { return _end; }

    Vector2 MidPoint() const;
    // end - start normalised; zero for a segment of length up to 0.00001.
    Vector2 Direction() const;
    float Length() const;
    float LengthSquared() const;
    float HalfLength() const;
    Vector2 ToVector() const;
    Ray2D ToRay() const;
    // start + Direction * Length * t; t is not clamped.
    Vector2 Lerp(float t) const;

    static Line2 Up();
    static Line2 Right();

private:
    Vector2 _start;
    Vector2 _end;
};

}  // namespace qm
