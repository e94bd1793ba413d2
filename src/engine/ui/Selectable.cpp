#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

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
QM_REGISTER(Button) { t.Name("Button").PrivateField<&Button::_onClick>("onClick", SerializeField{}); }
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

// ---- selectable ----

namespace {
std::vector<Selectable*>& Selectables() {
    static std::vector<Selectable*> all;
    return all;
}

struct Flash {
    Ref<Selectable> target;
    double until;
};
std::vector<Flash>& Flashes() {
    static std::vector<Flash> f;
    return f;
}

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
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& s = Selectables();
    _index = s.size();
    s.push_back(this);
    EventSystem* es = EventSystem::current();
    _hasSelection = es && es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    auto& s = Selectables();
    if (_index < s.size() && s[_index] == this) {
        s[_index] = s.back();
        s[_index]->_index = _index;
        s.pop_back();
    }
    _index = static_cast<size_t>(-1);
    _pointerInside = _pointerDown = _hasSelection = false;
    if (Graphic* g = _targetGraphic.Get(); g && _transition == Transition::ColorTint) g->CrossFadeColor(Color::white, 0.0f, true, true);
}

void Selectable::SetInteractable(bool v) {
    if (v == _interactable) return;
    _interactable = v;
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

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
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
    g->CrossFadeColor(c * _colorMultiplier, instant ? 0.0f : _fadeDuration, true, true);
}

void Selectable::FlashPressed() {
    DoStateTransition(SelectionState::Pressed, false);
    Flashes().push_back({this, Time::unscaledTimeAsDouble() + std::max(0.0f, _fadeDuration)});
}

void Selectable::TickFlashes() {
    auto& f = Flashes();
    double now = Time::unscaledTimeAsDouble();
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

Selectable* Selectable::FindSelectable(Vector3 dir) const {
    dir = dir.normalized();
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
        if (wrap && dot < 0.0f) {
            float score = -dot * v.sqrMagnitude();
            if (score > maxFurthest) {
                maxFurthest = score;
                furthest = sel;
            }
            continue;
        }
        if (dot <= 0.0f) continue;
        float score = dot / v.sqrMagnitude();
        if (score > maxScore) {
            maxScore = score;
            best = sel;
        }
    }
    return wrap && !best ? furthest : best;
}

namespace {
bool Allows(Navigation::Mode mode, bool horizontal) {
    return mode == Navigation::Mode::Automatic || (horizontal ? mode == Navigation::Mode::Horizontal : mode == Navigation::Mode::Vertical);
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
    if (_navigation.mode == Navigation::Mode::Explicit) return _navigation.selectOnLeft.Get();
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
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable() && _navigation.mode != Navigation::Mode::None && EventSystem::current())
        EventSystem::current()->SetSelectedGameObject(gameObject(), e);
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
    _hasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransition(false);
}

// ---- button ----

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    if (!IsActive() || !IsInteractable()) return;
    FlashPressed();
}

// ---- toggle group ----

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (const auto& r : _toggles)
        if (r.Get() == t) return;
    _toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(), [t](const Ref<Toggle>& r) { return r.Unchecked() == t || !r.Get(); }),
                   _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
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

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto a = ActiveToggles();
    return a.empty() ? nullptr : a.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = _allowSwitchOff;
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
                break;
            }
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first) t->SetIsOn(false);
    }
}

// ---- toggle ----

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
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (_isOn) g->NotifyToggleOn(this);
    }
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (_isOn == value) return;
    _isOn = value;
    ToggleGroup* g = _group.Get();
    if (g && isActiveAndEnabled()) {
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
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

// ---- slider ----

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
    if (!std::isfinite(v)) return;
    _minValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    _maxValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    float c = std::clamp(v, lo, hi);
    if (_wholeNumbers) c = std::round(c);
    return c;
}

float Slider::value() const { return _wholeNumbers ? std::round(_value) : _value; }

void Slider::Set(float input, bool sendCallback) {
    if (std::isnan(input)) return;
    float v = ClampValue(input);
    if (_value == v) return;
    _value = v;
    UpdateVisuals();
    if (sendCallback) _onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(_minValue, _maxValue)) return 0.0f;
    return Mathf::InverseLerp(_minValue, _maxValue, value());
}

void Slider::SetNormalizedValue(float v) {
    if (std::isnan(v)) return;
    SetValue(Mathf::Lerp(_minValue, _maxValue, v));
}

void Slider::UpdateVisuals() {
    if (!gameObject()) return;
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        auto* img = fill->GetComponent<Image>();
        if (img && img->type() == Image::Type::Filled) {
            img->SetFillAmount(n);
        } else if (reverseValue()) {
            min[a] = 1.0f - n;
        } else {
            max[a] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        min[a] = max[a] = reverseValue() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, const Component* cam) {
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
    local = local - r.position();
    float v = Mathf::Clamp01((local - _offset)[a] / r.size()[a]);
    SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    _offset = Vector2::zero;
    RectTransform* handle = _handleRect.Get();
    Vector2 local;
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(), local)) {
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
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
    return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 0) return nullptr;
    return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
    return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
    if (_navigation.mode == Navigation::Mode::Automatic && axis() == 1) return nullptr;
    return Selectable::FindSelectableOnDown();
}

}  // namespace qm
