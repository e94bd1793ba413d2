/*
 * Makes menu controls respond with sound, an underline, fixed slider steps and a tremble. The
 * button effects and the slider adjuster hook themselves to UI events in Start or Awake, while
 * UIJitter works each frame. Both sound components play the bank held in their own field through
 * the same helper.
 */
#include "game/ui/ControlEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/math/Noise.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(MenuButtonEffects) {
    t.Name("MenuButtonEffects").Namespace("")
        .PrivateField<&MenuButtonEffects::_handlePointerEvents>("_handlePointerEvents", SerializeField{})
        .PrivateField<&MenuButtonEffects::_handleSelectionEvents>("_handleSelectionEvents", SerializeField{})
        .PrivateField<&MenuButtonEffects::_menuButtonSound>("_menuButtonSound", SerializeField{})
        .PrivateField<&MenuButtonEffects::_labelToUnderline>("_labelToUnderline", SerializeField{})
        .Method("PlayMenuButtonSound", &MenuButtonEffects::PlayMenuButtonSound);
}

QM_REGISTER(ButtonSound) {
    t.Name("ButtonSound").Namespace("")
        .PrivateField<&ButtonSound::_sound>("_sound", SerializeField{})
        .Method("Play", &ButtonSound::Play);
}

QM_REGISTER(SliderIncrementAdjuster) {
    t.Name("SliderIncrementAdjuster").Namespace("")
        .PrivateField<&SliderIncrementAdjuster::_desiredIncrement>("_desiredIncrement", SerializeField{});
}

QM_REGISTER(UIJitter) {
    t.Name("UIJitter").Namespace("")
        .PrivateField<&UIJitter::_jitterFrequency>("_jitterFrequency", SerializeField{})
        .PrivateField<&UIJitter::_jitterAmplitude>("_jitterAmplitude", SerializeField{});
}

void MenuButtonEffects::Start() {
    // The EventTrigger may be shared with other listeners on this object, so an existing one is
    // reused before one is added.
    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (!trigger) trigger = gameObject()->AddComponent<EventTrigger>();
    if (_handlePointerEvents) {
        trigger->Add(EventTriggerType::PointerEnter).AddListener([this](BaseEventData*) { PlayEffects(true, true); });
        trigger->Add(EventTriggerType::PointerExit).AddListener([this](BaseEventData*) { PlayEffects(false, true); });
    }
    if (_handleSelectionEvents) {
        trigger->Add(EventTriggerType::Select).AddListener([this](BaseEventData*) { PlayEffects(true, false); });
        trigger->Add(EventTriggerType::Deselect).AddListener([this](BaseEventData*) { PlayEffects(false, false); });
        // Selected by its menu opening before this listened.
        if (EventSystem* es = EventSystem::current())
            if (es->currentSelectedGameObject() == gameObject()) PlayEffects(true, false);
    }
}

void MenuButtonEffects::PlayEffects(bool selected, bool fromPointer) {
    // Hovering drops the current selection so that the two don't compete. This comes before the
    // underline: if this very button was selected and is told of its deselection, the underline
    // that call removes is put back below.
    if (fromPointer && selected)
        if (EventSystem* es = EventSystem::current())
            if (es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr);
    if (selected) {
        // The limit silences the sound alone: 0.1 s after loading, the label is still underlined.
        if (Time::timeSinceLevelLoad() > SOUND_DELAY_AFTER_LOAD) PlayMenuButtonSound();
        if (_labelToUnderline) _labelToUnderline->SetFontStyle(FontStyle::Underline);
    } else if (_labelToUnderline) {
        _labelToUnderline->SetFontStyle(FontStyle::Normal);
    }
}

void MenuButtonEffects::PlayMenuButtonSound() { EffectSoundBankExtenstions::Play(_menuButtonSound.Get()); }

void ButtonSound::Play() { EffectSoundBankExtenstions::Play(_sound.Get()); }

void SliderIncrementAdjuster::Awake() {
    _slider = GetComponent<Slider>();
    // The handle is kept because the listener captures this and has to be removed in OnDestroy, as
    // the slider may live longer.
    if (_slider) _listener = _slider->onValueChanged().AddListener([this](float v) { OnSliderValueChanged(v); });
}

void SliderIncrementAdjuster::OnDestroy() {
    if (_slider) _slider->onValueChanged().RemoveListener(_listener);
}

void SliderIncrementAdjuster::OnSliderValueChanged(float value) {
    // The adjusted value comes back through the same event; that one is ours.
    if (_adjusting || !_slider) return;
    if (_lastSliderValue < 0.0f) _lastSliderValue = _slider->value();
    _adjusting = true;
    // The event's value gives only the direction. With a last value of 0.50 and a step of 0.05,
    // 0.80 leads to 0.55 and 0.30 to 0.45; an equal value steps up.
    _slider->SetValue(value >= _lastSliderValue ? _lastSliderValue + _desiredIncrement
                                                : _lastSliderValue - _desiredIncrement);
    _adjusting = false;
    // Read back rather than computed, so the next step starts from what the slider really holds.
    _lastSliderValue = _slider->value();
}

void UIJitter::Awake() { _defaultLocalPosition = transform()->localPosition(); }

void UIJitter::LateUpdate() {
    const Vector2 n = Noise::GetAnimatedPerlin2D(0.0f, _jitterFrequency, _jitterAmplitude);
    // The offset is added to the position kept in Awake, not to the current one, so it can't build
    // up. Any other move of the local position is overwritten here.
    transform()->SetLocalPosition(_defaultLocalPosition + Vector3(n.x, n.y, 0.0f));
}

}  // namespace qm
