#pragma once
// The desktop settings panel: three volumes, full-screen mode, camera shake
// and the screen resolution. Every change takes effect and is stored at once;
// on the phone the panel switches itself off.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Screen.h"

namespace qm {

class AudioMixer;
class Dropdown;
class Slider;
class Toggle;

class SettingsMenu final : public ScriptBehaviour {
    QM_OBJECT(SettingsMenu, ScriptBehaviour)
public:
    static constexpr const char* MASTER_VOLUME_KEY = "MasterVolume";
    static constexpr const char* MUSIC_VOLUME_KEY = "MusicVolume";
    static constexpr const char* SFX_VOLUME_KEY = "SFXVolume";
    static constexpr const char* FULLSCREEN_KEY = "Fullscreen";
    static constexpr const char* CAMERA_SHAKE_KEY = "CameraShake";

    // The mixer's value in dB for a stored linear volume; out-of-range and
    // non-numbers are clamped to 0..1 first, so the mixer never gets NaN.
    static float VolumeToDecibel(float linearVolume);
    // Supported screen sizes in the platform's order, each width x height once.
    static std::vector<Resolution> DistinctResolutions(const std::vector<Resolution>& modes);

    void UpdateUIElementsFromSavedSettings();
    void ResetSettings();
    void OnMasterVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnSFXVolumeChanged(float value);
    void OnResolutionChanged(int index);
    void OnFullscreenToggleChanged(bool isOn);
    void OnCameraShakeToggleChanged(bool isOn);

    const std::vector<Resolution>& Resolutions() const { return _resolutions; }

protected:
    void Awake() override;
    void Start() override;

private:
    void SetMixerVolume(const char* name, float linearVolume);
    void StoreVolume(const char* name, float value);
    void ApplyMixerFromSliders();

    Ref<AudioMixer> _mainMixer;
    Ref<Slider> _masterVolumeSlider;
    Ref<Slider> _musicVolumeSlider;
    Ref<Slider> _sfxVolumeSlider;
    Ref<Dropdown> _resolutionDropdown;
    Ref<Toggle> _fullscreenCheckbox;
    Ref<Toggle> _cameraShakeTextbox;
    std::vector<Resolution> _resolutions;
};

}  // namespace qm
