/*
 * Derives a 3D segment's measures from its two endpoints and registers both as serialised private
 * fields. Nothing is cached, so each call works from _start and _end afresh.
 */
#include "framework/math/Line3.h"

namespace qm {

QM_REGISTER(Line3) {
    t.Name("Line3").Namespace("").ValueType()
        .PrivateField<&Line3::_start>("_start", SerializeField{})
        .PrivateField<&Line3::_end>("_end", SerializeField{});
}

// The direction's own length is dropped: origin (1,0,0), direction (0,0,5) and distance 2 end at
// (1,0,2). A negative distance puts the end behind the origin.
Line3::Line3(Vector3 origin, Vector3 direction, float distance)
    : _start(origin), _end(origin + direction.normalized() * distance) {}

Vector3 Line3::MidPoint() const { return (_start + _end) * 0.5f; }
Vector3 Line3::Direction() const { return (_end - _start).normalized(); }
float Line3::Length() const { return (_end - _start).magnitude(); }
float Line3::LengthSquared() const { return (_end - _start).sqrMagnitude(); }
float Line3::HalfLength() const { return Length() * 0.5f; }
Vector3 Line3::ToVector() const { return _end - _start; }
Ray Line3::ToRay() const { return Ray(_start, Direction()); }
Vector3 Line3::Lerp(float t) const { return _start + Direction() * Length() * t; }

Line3 Line3::Up() { return Line3(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)); }
Line3 Line3::Right() { return Line3(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)); }
Line3 Line3::Forward() { return Line3(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)); }

}  // namespace qm
