#pragma once
// Selectable: the base of interactive controls. It tints its target graphic
// by state (normal, highlighted, pressed, selected, disabled), takes the
// selection on pointer down, and moves the selection on navigation events
// (automatic: the nearest selectable in the direction; explicit: the named
// ones). Canvas groups above it can make it non-interactable.
//   Navigation   how a selectable finds its neighbours
//   Selectable
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/ColorBlock.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBehaviour.h"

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

}  // namespace qm
