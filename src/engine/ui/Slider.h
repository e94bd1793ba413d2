/*
 * Adds a ranged value, its visual parts and drag handling to the base control. Both public value
 * setters go through Set and differ only in whether listeners are told. The direction is split
 * into an axis and a reverse flag, so the drawing, dragging and navigation code needs no case for
 * each direction.
 */
#pragma once
// Slider: a value between a minimum and a maximum, set by dragging or
// navigating, shown by a fill and a handle.
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace qm {

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    QM_OBJECT(Slider, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    QM_DECLARE_NESTED_ENUM(Direction)

    RectTransform* fillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* r);
    Direction direction() const { return _direction; }
    void SetDirection(Direction d);
    float minValue() const { return _minValue; }
    void SetMinValue(float v);
    float maxValue() const { return _maxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    float value() const;
    // Clamps (and rounds with whole numbers); fires onValueChanged, inside
    // this call, only when the stored value changes. NaN is ignored.
    void SetValue(float v) { Set(v, true); }
    // Clamps, rounds and redraws just as SetValue does, for callers that mirror a value and must
    // not set off its listeners.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    PersistentEventFloat& onValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Lets a drag begin with the first movement, so small adjustments are not swallowed by the
    // usual threshold.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnMove(AxisEventData& e) override;
    Selectable* FindSelectableOnLeft() const override;
    Selectable* FindSelectableOnRight() const override;
    Selectable* FindSelectableOnUp() const override;
    Selectable* FindSelectableOnDown() const override;

private:
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }
    void Set(float input, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e, const Component* cam);
    bool MayDrag(const PointerEventData& e) const;
    // 0 is x and 1 is y, used directly as a Vector2 index.
    int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
    // True when the value grows against the axis, that is, towards the left or downwards.
    bool reverseValue() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
    // A tenth of the range, so 0 to 50 moves by 5. Whole numbers need a full unit: in a range of 0
    // to 3, a step of 0.3 from 1 would round back to 1.
    float stepSize() const { return _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f; }

    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    Direction _direction = Direction::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    // Kept in the units of the range, not as a fraction; the normalized value is worked out from
    // it on demand.
    float _value = 0.0f;
    PersistentEventFloat _onValueChanged;
    // Where the handle was gripped, in its local space; zero after a press elsewhere. Each drag
    // subtracts it from the pointer position.
    Vector2 _offset;
};

}  // namespace qm
