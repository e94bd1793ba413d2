/*
 * Pairs a switch with a group that keeps its members exclusive. A toggle refers to its group and
 * the group lists its registered toggles; the toggle stores the value, while the group corrects it
 * through the toggle's setters. The group settles its starting state in Start, seeing only toggles
 * registered by then.
 */
#pragma once
// Toggle: an on/off switch; toggles in one group allow one of them on.
//   ToggleGroup   the group, optionally allowing all off
//   Toggle
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class Toggle;

class ToggleGroup final : public UIBehaviour {
    QM_OBJECT(ToggleGroup, UIBehaviour)
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    // Takes effect from the next change; forbidding it while all are off does not switch one on.
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches off the others in the group, not t itself; sendCallback decides whether their
    // events fire.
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
    // In order of registration. References can outlive their toggle, so loops test Get() before
    // use.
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
    // Also silent for the other toggles the group switches off as a result.
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* g);
    Graphic* graphic() const { return _graphic.Get(); }
    // Shows the current state on the new graphic at once, without a fade.
    void SetGraphic(Graphic* g) { _graphic = g; PlayEffect(true); }
    // Affects changes made through Set; enabling, Start and a new group or graphic update the
    // alpha instantly.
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
    // Code changes it in Set alone, which keeps the group rule and the graphic in step with it.
    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _graphic;
    PersistentEventBool _onValueChanged;
};

}  // namespace qm
