#pragma once
// Selectable: the base of interactive controls. It tints its target graphic
// by state (normal, highlighted, pressed, selected, disabled), takes the
// selection on pointer down, and moves the selection on navigation events
// (automatic: the nearest selectable in the direction; explicit: the named
// ones). Canvas groups above it can make it non-interactable.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/ColorBlock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PersistentEvent.h"

namespace qm {

class Selectable;

struct Navigation {
    QM_TYPE(Navigation, NoBase)
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    QM_DECLARE_NESTED_ENUM(Mode)
    Mode mode = Mode::Automatic;
    bool wrapAround = false;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
    static Navigation defaultNavigation() { return {}; }
};

class Selectable : public UIBehaviour,
                   public IMoveHandler, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler, public IDeselectHandler {
    QM_OBJECT(Selectable, UIBehaviour)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    QM_DECLARE_NESTED_ENUM(Transition)
    QM_DECLARE_NESTED_ENUM(SelectionState)

    static const std::vector<Selectable*>& allSelectables();

    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Interactable, and every canvas group above allows it.
    virtual bool IsInteractable() const;
    Transition transition() const { return _transition; }
    void SetTransition(Transition t) { _transition = t; }
    ColorBlock colors() const;
    void SetColors(const ColorBlock& c);
    Graphic* targetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    Image* image() const { return dynamic_cast<Image*>(_targetGraphic.Get()); }
    const Navigation& navigation() const { return _navigation; }
    void SetNavigation(const Navigation& n) { _navigation = n; }
    SelectionState currentSelectionState() const;

    virtual Selectable* FindSelectable(Vector3 direction) const;
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;
    // Makes this the event system's selection.
    virtual void Select();

    void OnMove(AxisEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    // Ends the pressed flashes of submitted controls (the UI update runs it).
    static void TickFlashes();

protected:
    Selectable() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override { EvaluateAndTransition(false); }
    void EvaluateAndTransition(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Shows the pressed state for the fade time, then the current one.
    void FlashPressed();
    bool isPointerInside() const { return _pointerInside; }
    bool isPointerDown() const { return _pointerDown; }
    bool hasSelection() const { return _hasSelection; }
    void Navigate(AxisEventData& e, Selectable* target);

    Navigation _navigation;
    Transition _transition = Transition::ColorTint;
    Color _normalColor = ColorBlock::defaultColorBlock.normalColor;
    Color _highlightedColor = ColorBlock::defaultColorBlock.highlightedColor;
    Color _pressedColor = ColorBlock::defaultColorBlock.pressedColor;
    Color _selectedColor = ColorBlock::defaultColorBlock.selectedColor;
    Color _disabledColor = ColorBlock::defaultColorBlock.disabledColor;
    float _colorMultiplier = ColorBlock::defaultColorBlock.colorMultiplier;
    float _fadeDuration = ColorBlock::defaultColorBlock.fadeDuration;
    Ref<Graphic> _targetGraphic;
    bool _interactable = true;

private:
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
    size_t _index = static_cast<size_t>(-1);
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QM_OBJECT(Button, Selectable)
public:
    PersistentEvent& onClick() { return _onClick; }
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    void Press();
    PersistentEvent _onClick;
};

class Toggle;

class ToggleGroup final : public UIBehaviour {
    QM_OBJECT(ToggleGroup, UIBehaviour)
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Leaves exactly one toggle on when switching off is not allowed.
    void EnsureValidState();

private:
    void Start() override { EnsureValidState(); }
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

class Toggle final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QM_OBJECT(Toggle, Selectable)
public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    QM_DECLARE_NESTED_ENUM(ToggleTransition)

    bool isOn() const { return _isOn; }
    // Fires onValueChanged when the value changes.
    void SetIsOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* g);
    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* g) { _graphic = g; PlayEffect(true); }
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    PersistentEventBool& onValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    friend class ToggleGroup;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);
    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _graphic;
    PersistentEventBool _onValueChanged;
};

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
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    PersistentEventFloat& onValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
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
    int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
    bool reverseValue() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
    float stepSize() const { return _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f; }

    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    Direction _direction = Direction::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    PersistentEventFloat _onValueChanged;
    Vector2 _offset;
};

}  // namespace qm
