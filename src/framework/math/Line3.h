#pragma once
// A straight segment between two points in space.
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"

namespace qm {

class Line3 {
    QM_TYPE(Line3, ::qm::NoBase)

public:
    Line3() = default;
    Line3(Vector3 start, Vector3 end) : _start(start), _end(end) {}
    // From origin along the normalised direction for distance.
    Line3(Vector3 origin, Vector3 direction, float distance);

    Vector3 Start() const { return _start; }
    Vector3 End() const { return _end; }

    Vector3 MidPoint() const;
    // end - start normalised; zero for a segment of length up to 0.00001.
    Vector3 Direction() const;
    float Length() const;
    float LengthSquared() const;
    float HalfLength() const;
    Vector3 ToVector() const;
    Ray ToRay() const;
    // start + Direction * Length * t; t is not clamped.
    Vector3 Lerp(float t) const;

    static Line3 Up();
    static Line3 Right();
    static Line3 Forward();

private:
    Vector3 _start;
    Vector3 _end;
};

}  // namespace qm
