/*
 * Turns pointer and navigation input into a value kept within a range, and shows that value by
 * moving the anchors of a fill and a handle. Drags become a fraction of the container's length,
 * which SetNormalizedValue maps to the range; navigation adds or subtracts a step. Both end in
 * Set, which clamps, stores, redraws and then notifies, in that order. Changes to the range,
 * direction or parts redraw separately, since the picture can change while the value does not.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"

namespace qm {

QM_REGISTER_ENUM(Slider::Direction) {
    e.Name("Slider.Direction")
        .Values(QM_ENUMERATORS(Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom));
}
QM_REGISTER(Slider) {
    t.Name("Slider")
        .PrivateField<&Slider::_fillRect>("fillRect", SerializeField{})
        .PrivateField<&Slider::_handleRect>("handleRect", SerializeField{})
        .PrivateField<&Slider::_direction>("direction", SerializeField{})
        .PrivateField<&Slider::_minValue>("minValue", SerializeField{})
        .PrivateField<&Slider::_maxValue>("maxValue", SerializeField{})
        .PrivateField<&Slider::_wholeNumbers>("wholeNumbers", SerializeField{})
        .PrivateField<&Slider::_value>("value", SerializeField{})
        .PrivateField<&Slider::_onValueChanged>("onValueChanged", SerializeField{})
        .Method("SetValue", &Slider::SetValue);
}

// The base call comes first because it registers the control and shows its state. The stored value
// is then clamped without notifying listeners, as enabling is not a user change. UpdateVisuals is
// called again because Set returns early when the value already fits.
void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(_value, false);
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    _fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    _handleRect = r;
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    _direction = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    // An infinite or NaN limit would spoil the clamping and the normalized position, so the old
    // limit is kept.
    if (!std::isfinite(v)) return;
    _minValue = v;
    // Clamps the current value to the new range, which may fire the event: raising the minimum
    // from 0 to 5 with a value of 3 stores and reports 5.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    _maxValue = v;
    Set(_value, true);
    // Needed even when the value stays the same: 5 sits at 0.5 in a range of 0 to 10 but at 0.25
    // once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // The limits are sorted because a minimum above the maximum is accepted, and std::clamp
    // requires its low bound not to exceed the high one.
    float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    float c = std::clamp(v, lo, hi);
    if (_wholeNumbers) c = std::round(c);
    return c;
}

// Rounds on reading too, so a fractional stored value that has not yet gone through Set still
// reads as whole.
float Slider::value() const { return _wholeNumbers ? std::round(_value) : _value; }

void Slider::Set(float input, bool sendCallback) {
    if (std::isnan(input)) return;
    float v = ClampValue(input);
    // Stops here on an unchanged value, which also ends the recursion when a listener sets the
    // same value again.
    if (_value == v) return;
    _value = v;
    // Redraws before invoking, so listeners find both the value and the visuals up to date.
    UpdateVisuals();
    if (sendCallback) _onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    // A range of no length has no meaningful position, so it reads 0 rather than dividing by zero.
    if (Mathf::Approximately(_minValue, _maxValue)) return 0.0f;
    return Mathf::InverseLerp(_minValue, _maxValue, value());
}

void Slider::SetNormalizedValue(float v) {
    if (std::isnan(v)) return;
    // With limits 2 and 6, 0.25 gives 3. Going through SetValue means rounding and the change
    // event apply here as well.
    SetValue(Mathf::Lerp(_minValue, _maxValue, v));
}

void Slider::UpdateVisuals() {
    if (!gameObject()) return;
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        auto* img = fill->GetComponent<Image>();
        // A filled image shows the value by its fill amount, so its anchors keep the full span;
        // shrinking them too would apply the value twice.
        if (img && img->type() == Image::Type::Filled) {
            img->SetFillAmount(n);
        } else if (reverseValue()) {
            // The fill grows from the far end: at 0.3 it spans 0.7 to 1, where the forward case
            // spans 0 to 0.3.
            min[a] = 1.0f - n;
        } else {
            max[a] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        // Both anchors meet at one point along the slider's axis and keep the full span across it.
        min[a] = max[a] = reverseValue() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, const Component* cam) {
    // Measures along the handle's parent, or the fill's parent when there is no handle or it has
    // no parent; with neither, the pointer cannot set a value.
    RectTransform* container = nullptr;
    if (RectTransform* h = _handleRect.Get()) container = h->parentRectTransform();
    if (!container)
        if (RectTransform* f = _fillRect.Get()) container = f->parentRectTransform();
    if (!container) return;
    Rect r = container->rect();
    int a = axis();
    if (!(r.size()[a] > 0.0f)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, e.position, cam, local)) return;
    // Moves the origin from the rect's pivot to its minimum corner. A pointer 50 units along a
    // 200-unit container, with no grab offset, then gives 0.25, or 0.75 when reversed.
    local = local - r.position();
    float v = Mathf::Clamp01((local - _offset)[a] / r.size()[a]);
    SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Clears the previous grab first, so that a press beside the handle puts the value right under
    // the pointer.
    _offset = Vector2::zero;
    RectTransform* handle = _handleRect.Get();
    Vector2 local;
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(), local)) {
        // A press on the handle remembers where it was gripped and leaves the value alone, so the
        // handle does not jump when the drag starts.
        _offset = local;
    } else {
        UpdateDrag(e, e.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnMove(AxisEventData& e) {
    // A slider that cannot be changed still lets the selection move on.
    if (!IsActive() || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    bool horizontal = axis() == 0;
    bool own = _navigation.mode == Navigation::Mode::Automatic ||
               (horizontal ? _navigation.mode == Navigation::Mode::Horizontal : _navigation.mode == Navigation::Mode::Vertical);
    float step = stepSize();
    switch (e.moveDir) {
        case MoveDirection::Left:
        case MoveDirection::Right:
            if (horizontal && own && FindSelectableOnLeft() == nullptr) {
                // Keeps the handle moving the way that was pressed: with RightToLeft, Right lowers
                // the value, which moves the handle right.
                bool up = (e.moveDir == MoveDirection::Right) != reverseValue();
                SetValue(value() + (up ? step : -step));
            } else {
                Selectable::OnMove(e);
            }
            break;
        case MoveDirection::Up:
        case MoveDirection::Down:
            if (!horizontal && own && FindSelectableOnUp() == nullptr) {
                bool up = (e.moveDir == MoveDirection::Up) != reverseValue();
                SetValue(value() + (up ? step : -step));
            } else {
                Selectable::OnMove(e);
            }
            break;
        case MoveDirection::None: break;
    }
}

// The slider's own axis changes its value instead of moving the selection.
Selectable* Slider::FindSelectableOnLeft() const {
    // Applies to Automatic only; in the other modes, and across the slider's axis, the base class
    // answers, so Explicit neighbours still work.
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
    return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
    return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
    // The vertical counterpart: here axis 1 is the slider's own.
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
    return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
    return Selectable::FindSelectableOnDown();
}

}  // namespace qm
