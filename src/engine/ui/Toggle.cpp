/*
 * Keeps a switch's value, the alpha of its graphic and the rule of its group in step. Clicks,
 * submits and both value setters end in Toggle::Set, which stores the value, lets the group switch
 * the others off, plays the effect and then fires the event. The group does its part by calling
 * the setters of the other toggles, so Set is re-entered on them. Toggles register when enabled
 * and unregister when disabled, so the group rules on enabled members.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace qm {

QM_REGISTER(ToggleGroup) {
    t.Name("ToggleGroup").PrivateField<&ToggleGroup::_allowSwitchOff>("allowSwitchOff", SerializeField{});
}
QM_REGISTER_ENUM(Toggle::ToggleTransition) {
    e.Name("Toggle.ToggleTransition").Values(QM_ENUMERATORS(Toggle::ToggleTransition, None, Fade));
}
QM_REGISTER(Toggle) {
    t.Name("Toggle")
        .Field<&Toggle::toggleTransition>("toggleTransition")
        .PrivateField<&Toggle::_graphic>("graphic", SerializeField{})
        .PrivateField<&Toggle::_group>("group", SerializeField{})
        .PrivateField<&Toggle::_onValueChanged>("onValueChanged", SerializeField{})
        .PrivateField<&Toggle::_isOn>("isOn", SerializeField{})
        .Method("SetIsOn", &Toggle::SetIsOn);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // SetGroup and OnEnable can both register the same toggle, so a repeat is ignored.
    for (const auto& r : _toggles)
        if (r.Get() == t) return;
    _toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Entries whose toggle no longer exists are cleared out in the same pass.
    _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(), [t](const Ref<Toggle>& r) { return r.Unchecked() == t || !r.Get(); }),
                   _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Iterates over a copy, because a callback may enable or disable toggles and so change
    // _toggles.
    auto toggles = _toggles;
    for (const auto& r : toggles) {
        Toggle* other = r.Get();
        if (!other || other == t) continue;
        if (sendCallback) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : _toggles)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

// First in order of registration, which also decides who stays on in EnsureValidState.
Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto a = ActiveToggles();
    return a.empty() ? nullptr : a.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = _allowSwitchOff;
    // Lifted during the loop; otherwise Set would turn the last remaining toggle back on.
    _allowSwitchOff = true;
    auto toggles = _toggles;
    for (const auto& r : toggles)
        if (Toggle* t = r.Get()) {
            if (sendCallback) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    _allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (!_allowSwitchOff && !AnyTogglesOn())
        for (const auto& r : _toggles)
            if (Toggle* t = r.Get(); t && t->isActiveAndEnabled()) {
                t->SetIsOn(true);
                NotifyToggleOn(t);
                // Stops at once, as the callbacks above may have changed _toggles under this loop.
                break;
            }
    // If several are on, the one registered first stays on.
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first) t->SetIsOn(false);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) g->RegisterToggle(this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* g) {
    // The old group must be left before _group is overwritten. An inactive toggle joins the new
    // group later, in OnEnable.
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (_isOn) g->NotifyToggleOn(this);
    }
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback) {
    // Ends the mutual calls between toggle and group: switching off a toggle that is already off
    // does nothing.
    if (_isOn == value) return;
    _isOn = value;
    ToggleGroup* g = _group.Get();
    if (g && isActiveAndEnabled()) {
        // _isOn is stored first because AnyTogglesOn sees this toggle too. Switching off the only
        // one on finds none left, so without allowSwitchOff it goes back to true and the event
        // carries true.
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            _isOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) _onValueChanged.Invoke(_isOn);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = _graphic.Get();
    if (!g) return;
    g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    // Applies to user input only; SetIsOn from code works on a toggle that is not interactable.
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

}  // namespace qm
