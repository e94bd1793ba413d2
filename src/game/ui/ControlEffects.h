#pragma once
// Small behaviours of controls:
//   MenuButtonEffects        sound and underline on hover and selection
//   ButtonSound              plays its sound when a button calls Play
//   SliderIncrementAdjuster  moves its slider in fixed steps
//   UIJitter                 makes an element tremble on scaled time
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace qm {

class EffectSoundBank;
class Slider;
class Text;

class MenuButtonEffects final : public ScriptBehaviour {
    QM_OBJECT(MenuButtonEffects, ScriptBehaviour)
public:
    // No sound for selections made within this time of the scene loading.
    static constexpr float SOUND_DELAY_AFTER_LOAD = 0.2f;
    void PlayMenuButtonSound();

protected:
    void Start() override;

private:
    void PlayEffects(bool selected, bool fromPointer);

    bool _handlePointerEvents = true;
    bool _handleSelectionEvents = true;
    Ref<EffectSoundBank> _menuButtonSound;
    Ref<Text> _labelToUnderline;
};

class ButtonSound final : public ScriptBehaviour {
    QM_OBJECT(ButtonSound, ScriptBehaviour)
public:
    void Play();

private:
    Ref<EffectSoundBank> _sound;
};

class SliderIncrementAdjuster final : public ScriptBehaviour {
    QM_OBJECT(SliderIncrementAdjuster, ScriptBehaviour)
public:
    float LastSliderValue() const { return _lastSliderValue; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSliderValueChanged(float value);

    float _desiredIncrement = 0.05f;
    Ref<Slider> _slider;
    float _lastSliderValue = -1.0f;
    uint64_t _listener = 0;
    bool _adjusting = false;
};

class UIJitter final : public ScriptBehaviour {
    QM_OBJECT(UIJitter, ScriptBehaviour)

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float _jitterFrequency = 15.0f;
    float _jitterAmplitude = 0.7f;
    Vector3 _defaultLocalPosition;
};

}  // namespace qm
