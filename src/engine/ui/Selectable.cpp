/*
 * Keeps a control's pointer and selection flags in step with UI events and turns them into one
 * visual state, shown as a tint of the target graphic. The event handlers change a flag and then
 * call EvaluateAndTransition, which picks the state and hands it to DoStateTransition. Enabled
 * controls share a static list that the directional search walks to answer a move event. A second
 * static list holds timed pressed flashes, which last until a TickFlashes call finds them expired.
 * Selection requests go to the current EventSystem, and OnSelect and OnDeselect bring the outcome
 * back into the flag.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace qm {

QM_REGISTER_ENUM(Navigation::Mode) {
    e.Name("Navigation.Mode").Values(QM_ENUMERATORS(Navigation::Mode, None, Horizontal, Vertical, Automatic, Explicit));
}
QM_REGISTER(Navigation) {
    t.Name("Navigation")
        .Field<&Navigation::mode>("mode")
        .Field<&Navigation::wrapAround>("wrapAround")
        .Field<&Navigation::selectOnUp>("selectOnUp")
        .Field<&Navigation::selectOnDown>("selectOnDown")
        .Field<&Navigation::selectOnLeft>("selectOnLeft")
        .Field<&Navigation::selectOnRight>("selectOnRight");
}
QM_REGISTER_ENUM(Selectable::Transition) {
    e.Name("Selectable.Transition")
        .Values(QM_ENUMERATORS(Selectable::Transition, None, ColorTint, SpriteSwap, Animation));
}
QM_REGISTER_ENUM(Selectable::SelectionState) {
    e.Name("Selectable.SelectionState")
        .Values(QM_ENUMERATORS(Selectable::SelectionState, Normal, Highlighted, Pressed, Selected, Disabled));
}
// The pointer and selection flags and the list slot are left out, since they are run-time state
// that OnEnable and OnDisable set up and clear.
QM_REGISTER(Selectable) {
    t.Name("Selectable")
        .PrivateField<&Selectable::_navigation>("navigation", SerializeField{})
        .PrivateField<&Selectable::_transition>("transition", SerializeField{})
        .PrivateField<&Selectable::_normalColor>("normalColor", SerializeField{})
        .PrivateField<&Selectable::_highlightedColor>("highlightedColor", SerializeField{})
        .PrivateField<&Selectable::_pressedColor>("pressedColor", SerializeField{})
        .PrivateField<&Selectable::_selectedColor>("selectedColor", SerializeField{})
        .PrivateField<&Selectable::_disabledColor>("disabledColor", SerializeField{})
        .PrivateField<&Selectable::_colorMultiplier>("colorMultiplier", SerializeField{})
        .PrivateField<&Selectable::_fadeDuration>("fadeDuration", SerializeField{})
        .PrivateField<&Selectable::_targetGraphic>("targetGraphic", SerializeField{})
        .PrivateField<&Selectable::_interactable>("interactable", SerializeField{})
        .Method("Select", &Selectable::Select);
}

namespace {
// Holds raw pointers, so an entry must not outlive its control: OnEnable adds it and OnDisable
// takes it out. The order is not stable, because removal moves the last entry into the gap.
std::vector<Selectable*>& Selectables() {
    static std::vector<Selectable*> all;
    return all;
}

// The target is a Ref, unlike the raw pointers in the list above, because a control may go away
// before its flash ends; TickFlashes checks for null.
struct Flash {
    Ref<Selectable> target;
    double until;
};
std::vector<Flash>& Flashes() {
    static std::vector<Flash> f;
    return f;
}

// Returns a point in the rect's local space where a ray from the centre meets the border. Dividing
// by the larger component brings that one to 1 or -1: direction (0.6, 0.8) becomes (0.75, 1),
// which on a 100 by 40 rect centred at the origin gives (37.5, 20). A zero direction skips the
// division and gives the centre.
Vector3 PointOnRectEdge(const RectTransform* rt, Vector2 dir) {
    if (!rt) return Vector3::zero;
    if (!(dir == Vector2::zero)) dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    Rect r = rt->rect();
    Vector2 p = r.center() + Vector2::Scale(r.size(), dir * 0.5f);
    return {p.x, p.y, 0.0f};
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return Selectables(); }

void Selectable::Awake() {
    // A graphic assigned beforehand wins; the one on the same object is only the fallback.
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& s = Selectables();
    // The slot is remembered so that OnDisable can remove the entry without searching the list.
    _index = s.size();
    s.push_back(this);
    EventSystem* es = EventSystem::current();
    // OnDisable cleared the flag, and the object may have been selected in the meantime, so it is
    // read afresh from the event system.
    _hasSelection = es && es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    auto& s = Selectables();
    // Fills the gap with the last entry instead of shifting the rest: disabling A in [A, B, C]
    // leaves [C, B], with C's slot updated to 0. The check makes a call without a valid slot
    // harmless, and it also works when this control is itself the last entry.
    if (_index < s.size() && s[_index] == this) {
        s[_index] = s.back();
        s[_index]->_index = _index;
        s.pop_back();
    }
    // Must come after the removal, which still needs the old slot; when this control was last, the
    // swap also wrote the slot back into it.
    _index = static_cast<size_t>(-1);
    _pointerInside = _pointerDown = _hasSelection = false;
    // Takes the state tint off at once, so the graphic does not keep, say, the pressed colour
    // while the control is disabled.
    if (Graphic* g = _targetGraphic.Get(); g && _transition == Transition::ColorTint) g->CrossFadeColor(Color::white, 0.0f, true, true);
}

void Selectable::SetInteractable(bool v) {
    if (v == _interactable) return;
    _interactable = v;
    // A control that can no longer be used gives up the selection. The field is already false
    // here, so any state worked out during the deselection is Disabled.
    if (!v) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(gameObject()); }

ColorBlock Selectable::colors() const {
    ColorBlock c;
    c.normalColor = _normalColor;
    c.highlightedColor = _highlightedColor;
    c.pressedColor = _pressedColor;
    c.selectedColor = _selectedColor;
    c.disabledColor = _disabledColor;
    c.colorMultiplier = _colorMultiplier;
    c.fadeDuration = _fadeDuration;
    return c;
}

void Selectable::SetColors(const ColorBlock& c) {
    _normalColor = c.normalColor;
    _highlightedColor = c.highlightedColor;
    _pressedColor = c.pressedColor;
    _selectedColor = c.selectedColor;
    _disabledColor = c.disabledColor;
    _colorMultiplier = c.colorMultiplier;
    _fadeDuration = c.fadeDuration;
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    _targetGraphic = g;
    EvaluateAndTransition(true);
}

// The order of the tests is the priority when several flags are set. A control that is both
// selected and under the pointer reads Selected, and a non-interactable one reads Disabled even
// while pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // Setters can be called on a control that is inactive or has no object; the stored values then
    // show at the next OnEnable, which evaluates again.
    if (!gameObject() || !isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (_transition != Transition::ColorTint) return;
    Graphic* g = _targetGraphic.Get();
    if (!g) return;
    Color c;
    switch (state) {
        case SelectionState::Normal: c = _normalColor; break;
        case SelectionState::Highlighted: c = _highlightedColor; break;
        case SelectionState::Pressed: c = _pressedColor; break;
        case SelectionState::Selected: c = _selectedColor; break;
        case SelectionState::Disabled: c = _disabledColor; break;
    }
    // An instant change is a fade of zero length, so both kinds go through the same call.
    g->CrossFadeColor(c * _colorMultiplier, instant ? 0.0f : _fadeDuration, true, true);
}

// Shows Pressed without setting _pointerDown, so currentSelectionState is unaffected and
// TickFlashes can return to the true state. The end time uses the unscaled clock, so a changed
// time scale does not stretch the flash; a negative fade counts as zero.
void Selectable::FlashPressed() {
    DoStateTransition(SelectionState::Pressed, false);
    Flashes().push_back({this, Time::unscaledTimeAsDouble() + std::max(0.0f, _fadeDuration)});
}

void Selectable::TickFlashes() {
    auto& f = Flashes();
    double now = Time::unscaledTimeAsDouble();
    // The index advances only when an entry is kept, since erasing moves the next entry into the
    // current slot. Entries whose target is gone are dropped without waiting for their time.
    for (size_t i = 0; i < f.size();) {
        Selectable* s = f[i].target.Get();
        if (!s || now >= f[i].until) {
            if (s) s->EvaluateAndTransition(false);
            f.erase(f.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Picks the best enabled, interactable control in a world-space direction, measuring from this
// control's edge to each candidate's centre. Candidates with navigation mode None are passed over.
// Returns null when nothing qualifies.
Selectable* Selectable::FindSelectable(Vector3 dir) const {
    dir = dir.normalized();
    // The rect is in local space, so the world direction is rotated back before the edge point is
    // taken, and TransformPoint then brings that point into world space.
    Vector3 localDir = Quaternion::Inverse(transform()->rotation()) * dir;
    Vector3 pos = transform()->TransformPoint(PointOnRectEdge(rectTransform(), {localDir.x, localDir.y}));
    float maxScore = -INFINITY, maxFurthest = -INFINITY;
    bool wrap = _navigation.wrapAround && (_navigation.mode == Navigation::Mode::Vertical || _navigation.mode == Navigation::Mode::Horizontal);
    Selectable* best = nullptr;
    Selectable* furthest = nullptr;
    for (Selectable* sel : Selectables()) {
        if (sel == this || !sel->IsInteractable() || sel->_navigation.mode == Navigation::Mode::None) continue;
        RectTransform* srt = sel->rectTransform();
        Vector2 c = srt ? srt->rect().center() : Vector2::zero;
        Vector3 v = sel->transform()->TransformPoint({c.x, c.y, 0.0f}) - pos;
        float dot = Vector3::Dot(dir, v);
        // With wrapping on, controls behind are scored by distance so that the furthest can win:
        // one 200 units straight back scores 8,000,000 against 1,000,000 for one at 100. The
        // result is used only if nothing lies ahead.
        if (wrap && dot < 0.0f) {
            float score = -dot * v.sqrMagnitude();
            if (score > maxFurthest) {
                maxFurthest = score;
                furthest = sel;
            }
            continue;
        }
        // Drops candidates to the side or behind, and also one exactly at the edge point, which
        // would otherwise divide zero by zero.
        if (dot <= 0.0f) continue;
        // Dividing by the squared distance favours near and well-aligned controls. Going right,
        // one at (100, 0) scores 100 / 10000 = 0.01 and one at (50, 50) scores 50 / 5000 = 0.01;
        // on such a tie the earlier list entry stays, as the comparison is strict.
        float score = dot / v.sqrMagnitude();
        if (score > maxScore) {
            maxScore = score;
            best = sel;
        }
    }
    return wrap && !best ? furthest : best;
}

namespace {
// None and Explicit are refused on both axes; the callers deal with Explicit before asking.
bool Allows(Navigation::Mode mode, bool horizontal) {
    return mode == Navigation::Mode::Automatic || (horizontal ? mode == Navigation::Mode::Horizontal : mode == Navigation::Mode::Vertical);
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
    if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnLeft.Get();
    // Left means the control's own left: its rotation is applied, so a control turned by 90
    // degrees searches along its turned axis.
    return Allows(_navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3::left) : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnRight.Get();
    return Allows(_navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3::right) : nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnUp.Get();
    return Allows(_navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3::up) : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnDown.Get();
    return Allows(_navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3::down) : nullptr;
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
    // With no active target the event stays unused and the selection does not move. This matters
    // for Explicit neighbours, which come straight from the settings without the search's
    // filtering.
    if (target && target->IsActive()) {
        e.Use();
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(target->gameObject(), e);
    }
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
        case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
        case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Refuses to start a selection change from within another one, for example from a select or
    // deselect handler.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Mode None also keeps a press from selecting the control, though it still shows as pressed.
    if (IsInteractable() && _navigation.mode != Navigation::Mode::None && EventSystem::current())
        EventSystem::current()->SetSelectedGameObject(gameObject(), e);
    // Set even when the control is not interactable; currentSelectionState hides it behind
    // Disabled until interaction is allowed again.
    _pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData&) {
    // The flag follows the event system's notification, not the request in Select or
    // OnPointerDown.
    _hasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransition(false);
}

}  // namespace qm
