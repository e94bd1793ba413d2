#pragma once
// A 2D outline authored around a sprite: data only, nothing simulates it in
// 2D. Game code reads it and builds 3D colliders from it (an extruded prism).
// Points are in the object's local x/y plane, shifted by offset.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace qm {

class PolygonCollider2D final : public Component {
    QM_OBJECT(PolygonCollider2D, Component)
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value) { _enabled = value; }
    const Vector2& offset() const { return _offset; }
    void SetOffset(const Vector2& value) { _offset = value; }
    // The outline as authored, one closed loop (the last point joins the first).
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> points) { _points = std::move(points); }
    // The outline in local space: each point plus the offset.
    std::vector<Vector2> LocalPoints() const;

private:
    bool _enabled = true;
    Vector2 _offset;
    std::vector<Vector2> _points;
};

}  // namespace qm
