/*
 * Derives a segment's measures from its two endpoints and registers both as serialised private
 * fields. Nothing is cached, so each call works from _start and _end afresh.
 */
#include "framework/math/Line2.h"

namespace qm {

QM_REGISTER(Line2) {
    t.Name("Line2").Namespace("").ValueType()
        .PrivateField<&Line2::_start>("_start", SerializeField{})
        .PrivateField<&Line2::_end>("_end", SerializeField{});
}

Vector2 Line2::MidPoint() const { return (_start + _end) * 0.5f; }
Vector2 Line2::Direction() const { return (_end - _start).normalized(); }
float Line2::Length() const { return (_end - _start).magnitude(); }
float Line2::LengthSquared() const { return (_end - _start).sqrMagnitude(); }
float Line2::HalfLength() const { return Length() * 0.5f; }
Vector2 Line2::ToVector() const { return _end - _start; }
Ray2D Line2::ToRay() const { return Ray2D(_start, Direction()); }
// From (0,0) to (4,0) with t 0.25 this is (1,0) * 4 * 0.25, so (1,0).
Vector2 Line2::Lerp(float t) const { return _start + Direction() * Length() * t; }

Line2 Line2::Up() { return Line2(Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f)); }
Line2 Line2::Right() { return Line2(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f)); }

}  // namespace qm
