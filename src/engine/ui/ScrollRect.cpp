/*
 * Scrolls a content rectangle inside a view by drag, wheel, inertia or a normalized position.
 * Event handlers move the content directly; the late update estimates velocity from the motion
 * during a drag and spends it once the drag ends. Overshoot is measured against bounds in the
 * view's local space, and the movement type decides whether it is ignored, sprung back or cut off.
 * The content's own anchored position is the shared state, so changes are found by comparing it
 * with the previous frame's.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qm {

QM_REGISTER_ENUM(ScrollRect::MovementType) {
    e.Name("ScrollRect.MovementType").Values(QM_ENUMERATORS(ScrollRect::MovementType, Unrestricted, Elastic, Clamped));
}
// The strings name the members separately from the C++ identifiers. Velocity, drag state and the
// previous position are not registered, as they are rebuilt while running.
QM_REGISTER(ScrollRect) {
    t.Name("ScrollRect")
        .PrivateField<&ScrollRect::_content>("content", SerializeField{})
        .Field<&ScrollRect::horizontal>("horizontal")
        .Field<&ScrollRect::vertical>("vertical")
        .Field<&ScrollRect::movementType>("movementType")
        .Field<&ScrollRect::elasticity>("elasticity")
        .Field<&ScrollRect::inertia>("inertia")
        .Field<&ScrollRect::decelerationRate>("decelerationRate")
        .Field<&ScrollRect::scrollSensitivity>("scrollSensitivity")
        .PrivateField<&ScrollRect::_viewport>("viewport", SerializeField{})
        .PrivateField<&ScrollRect::_onValueChanged>("onValueChanged", SerializeField{});
}

RectTransform* ScrollRect::viewRect() const {
    RectTransform* v = _viewport.Get();
    return v ? v : rectTransform();
}

void ScrollRect::Bounds(Rect& view, Rect& content) const {
    RectTransform* vr = viewRect();
    view = vr->rect();
    RectTransform* c = _content.Get();
    if (!c) {
        content = view;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vector3& w : corners) {
        Vector3 p = vr->transform()->InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    content = Rect::MinMaxRect(x0, y0, x1, y1);
    // Content smaller than the view grows around its pivot, so it rests in place.
    Vector2 pivot = c->pivot();
    // Growth is split by the pivot: with 40 units to spare and a pivot at the top, the content
    // extends 40 downward and its top edge stays put.
    for (int a = 0; a < 2; ++a) {
        float excess = view.size()[a] - content.size()[a];
        if (excess > 0.0f) {
            float mn = content.min()[a] - excess * pivot[a];
            float mx = content.max()[a] + excess * (1.0f - pivot[a]);
            if (a == 0) content = Rect::MinMaxRect(mn, content.yMin(), mx, content.yMax());
            else content = Rect::MinMaxRect(content.xMin(), mn, content.xMax(), mx);
        }
    }
}

// A zero result means no gap, or a movement type without limits. A disabled axis yields zero too,
// so it is neither sprung nor clamped.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, content;
    Bounds(view, content);
    Vector2 mn = content.min() + delta, mx = content.max() + delta;
    if (horizontal) {
        if (mn.x > view.xMin()) offset.x = view.xMin() - mn.x;
        else if (mx.x < view.xMax()) offset.x = view.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < view.yMax()) offset.y = view.yMax() - mx.y;
        else if (mn.y > view.yMin()) offset.y = view.yMin() - mn.y;
    }
    return offset;
}

// A locked axis keeps its current coordinate, a non-finite position is dropped, and an unchanged
// one is not written, so the transform is left alone.
void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = _content.Get();
    if (!c || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p.x != cur.x || p.y != cur.y) c->SetAnchoredPosition(p);
}

float ScrollRect::Normalized(int axis) const {
    Rect view, content;
    Bounds(view, content);
    float cs = content.size()[axis], vs = view.size()[axis];
    if (cs <= vs || Mathf::Approximately(cs, vs)) return view.min()[axis] > content.min()[axis] ? 1.0f : 0.0f;
    return (view.min()[axis] - content.min()[axis]) / (cs - vs);
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = _content.Get();
    if (!c || !std::isfinite(v)) return;
    Rect view, content;
    Bounds(view, content);
    float hidden = content.size()[axis] - view.size()[axis];
    float minPos = view.min()[axis] - v * hidden;
    Vector2 p = c->anchoredPosition();
    float np = p[axis] + minPos - content.min()[axis];
    // Steps of 0.01 or less are dropped and leave the velocity as it is; a real jump clears it, so
    // inertia does not carry on from the old motion.
    if (std::fabs(np - p[axis]) > 0.01f) {
        p[axis] = np;
        c->SetAnchoredPosition(p);
        _velocity[axis] = 0.0f;
    }
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) _velocity = Vector2::zero;
}

// The pointer is measured in the view, not the content, because the content moves under it. The
// dragging flag is set last, so a failed projection leaves OnDrag idle.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsActive() || !_content) return;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), _pointerStart)) return;
    _contentStart = _content->anchoredPosition();
    _dragging = true;
}

namespace {
// For 100 units past the edge of a 200-unit view, 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) *
// 200 is about 43.
float RubberDelta(float over, float viewSize) {
    if (!(viewSize > 0.0f)) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.button != PointerButton::Left || !IsActive() || !_content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local)) return;
    // Starting from the drag's origin on each event keeps rounding and clamping from adding up.
    Vector2 pos = _contentStart + (local - _pointerStart);
    Vector2 offset = CalculateOffset(pos - _content->anchoredPosition());
    pos = pos + offset;
    // The position is already back at the edge; elastic mode returns a damped part of the
    // overshoot, so the content lags behind the pointer.
    if (movementType == MovementType::Elastic) {
        Rect view = viewRect()->rect();
        if (offset.x != 0.0f) pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !_content) return;
    Vector2 d = e.scrollDelta;
    d.y *= -1.0f;  // wheel up shows what is above
    // With one axis enabled, the stronger wheel direction drives it: a delta of (3, 1) is (3, -1)
    // by now and scrolls vertically by 3.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    Vector2 pos = _content->anchoredPosition() + d * scrollSensitivity;
    // Elastic content may overshoot here and is pulled back in LateUpdate.
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - _content->anchoredPosition());
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (!_dragging && (!(offset == Vector2::zero) || !(_velocity == Vector2::zero)) && dt > 0.0f) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring starts from the current velocity, so coasting runs smoothly into the
            // pull-back.
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = _velocity[a];
                pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, INFINITY, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                _velocity[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: 0.135 is the
                // share of speed left after one second, so 1000 units per second become 135.
                _velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(_velocity[a]) < 1.0f) _velocity[a] = 0.0f;
                pos[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - c->anchoredPosition());
        SetContentPosition(pos);
    }
    // Smooths the speed handed to inertia on release. At dt = 0.02 the weight is 0.2: a move of 10
    // units is 500 per second and lifts a zero velocity to 100.
    if (_dragging && inertia && dt > 0.0f) {
        Vector2 v = (c->anchoredPosition() - _prevPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, v, dt * 10.0f);
    }
    // Comparing positions also reports moves made by other code, at most once per late update.
    if (!(c->anchoredPosition() == _prevPosition)) {
        _prevPosition = c->anchoredPosition();
        _onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
    }
}

}  // namespace qm
