/*
 * Ties the settings controls to the saved preferences, the audio mixer and the screen. At start
 * the controls are filled from the preferences, the mixer is set from the sliders, and only then
 * are the listeners attached; from there a change is applied and, except for the resolution, saved
 * at once. Each volume key serves both as preference name and as mixer parameter name, so renaming
 * one affects both. With mobile input the component switches itself off.
 */
#include "game/ui/SettingsMenu.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/math/MathUtils.h"
#include "game/mobile/MobileInput.h"

namespace qm {

QM_REGISTER(SettingsMenu) {
    t.Name("SettingsMenu").Namespace("")
        .PrivateField<&SettingsMenu::_mainMixer>("_mainMixer", SerializeField{})
        .PrivateField<&SettingsMenu::_masterVolumeSlider>("_masterVolumeSlider", SerializeField{})
        .PrivateField<&SettingsMenu::_musicVolumeSlider>("_musicVolumeSlider", SerializeField{})
        .PrivateField<&SettingsMenu::_sfxVolumeSlider>("_sfxVolumeSlider", SerializeField{})
        .PrivateField<&SettingsMenu::_resolutionDropdown>("_resolutionDropdown", SerializeField{})
        .PrivateField<&SettingsMenu::_fullscreenCheckbox>("_fullscreenCheckbox", SerializeField{})
        .PrivateField<&SettingsMenu::_cameraShakeTextbox>("_cameraShakeTextbox", SerializeField{})
        .Method("UpdateUIElementsFromSavedSettings", &SettingsMenu::UpdateUIElementsFromSavedSettings)
        .Method("ResetSettings", &SettingsMenu::ResetSettings)
        .Method("OnMasterVolumeChanged", &SettingsMenu::OnMasterVolumeChanged)
        .Method("OnMusicVolumeChanged", &SettingsMenu::OnMusicVolumeChanged)
        .Method("OnSFXVolumeChanged", &SettingsMenu::OnSFXVolumeChanged)
        .Method("OnResolutionChanged", &SettingsMenu::OnResolutionChanged)
        .Method("OnFullscreenToggleChanged", &SettingsMenu::OnFullscreenToggleChanged)
        .Method("OnCameraShakeToggleChanged", &SettingsMenu::OnCameraShakeToggleChanged);
}

float SettingsMenu::VolumeToDecibel(float linearVolume) {
    // Limits the input to 0..1: 1.7 becomes 1 and -0.3 becomes 0. Zero does reach LinearToDecibel,
    // which has to cope with it.
    const float v = linearVolume >= 0.0f ? std::min(linearVolume, 1.0f) : 0.0f;  // NaN gives 0 too
    return MathUtils::LinearToDecibel(v);
}

std::vector<Resolution> SettingsMenu::DistinctResolutions(const std::vector<Resolution>& modes) {
    std::vector<Resolution> kept;
    // Keeps the first mode of each size in the given order: 1920x1080, 1920x1080, 1280x720 gives
    // two entries. Modes that differ in anything but width and height fall together.
    for (const Resolution& r : modes)
        if (std::none_of(kept.begin(), kept.end(),
                         [&r](const Resolution& k) { return k.width == r.width && k.height == r.height; }))
            kept.push_back(r);
    return kept;
}

void SettingsMenu::Awake() {
    if (MobileInput::Enabled) {
        SetEnabled(false);
        return;
    }
    // The dropdown's indexes point into this list, so it must not be reordered or filtered once
    // the options are built.
    _resolutions = DistinctResolutions(Screen::resolutions());
}

void SettingsMenu::Start() {
    // Checked again here so that no listener is attached with mobile input, even if something
    // enables the component later.
    if (MobileInput::Enabled) return;
    UpdateUIElementsFromSavedSettings();
    // Needed because the controls were filled without notifying, so no handler has passed the
    // volumes to the mixer.
    ApplyMixerFromSliders();
    if (_masterVolumeSlider) _masterVolumeSlider->onValueChanged().AddListener([this](float v) { OnMasterVolumeChanged(v); });
    if (_musicVolumeSlider) _musicVolumeSlider->onValueChanged().AddListener([this](float v) { OnMusicVolumeChanged(v); });
    if (_sfxVolumeSlider) _sfxVolumeSlider->onValueChanged().AddListener([this](float v) { OnSFXVolumeChanged(v); });
    if (_resolutionDropdown) _resolutionDropdown->onValueChanged().AddListener([this](int i) { OnResolutionChanged(i); });
    if (_fullscreenCheckbox) _fullscreenCheckbox->onValueChanged().AddListener([this](bool on) { OnFullscreenToggleChanged(on); });
    if (_cameraShakeTextbox) _cameraShakeTextbox->onValueChanged().AddListener([this](bool on) { OnCameraShakeToggleChanged(on); });
}

void SettingsMenu::UpdateUIElementsFromSavedSettings() {
    // Setting without notify keeps this from saving and applying the values again when
    // ResetSettings calls it with the listeners attached. Volumes not yet saved count as full.
    if (_masterVolumeSlider) _masterVolumeSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(MASTER_VOLUME_KEY, 1.0f));
    if (_musicVolumeSlider) _musicVolumeSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(MUSIC_VOLUME_KEY, 1.0f));
    if (_sfxVolumeSlider) _sfxVolumeSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(SFX_VOLUME_KEY, 1.0f));
    // Not yet saved counts as on; a stored value other than 1 counts as off.
    if (_fullscreenCheckbox) _fullscreenCheckbox->SetIsOnWithoutNotify(PlayerPrefs::GetInt(FULLSCREEN_KEY, 1) == 1);
    if (_cameraShakeTextbox) _cameraShakeTextbox->SetIsOnWithoutNotify(PlayerPrefs::GetInt(CAMERA_SHAKE_KEY, 1) == 1);
    if (!_resolutionDropdown) return;
    std::vector<Dropdown::OptionData> options;
    const Resolution current = Screen::currentResolution();
    // Stays -1 when the current size is not among the options; the dropdown's value is then not
    // set.
    int selected = -1;
    for (size_t i = 0; i < _resolutions.size(); ++i) {
        const Resolution& r = _resolutions[i];
        options.push_back({std::to_string(r.width) + " x " + std::to_string(r.height), {}});
        if (r.width == current.width && r.height == current.height) selected = static_cast<int>(i);
    }
    _resolutionDropdown->SetOptions(std::move(options));
    if (selected >= 0) _resolutionDropdown->SetValueWithoutNotify(selected);
}

void SettingsMenu::ResetSettings() {
    PlayerPrefs::SetFloat(MASTER_VOLUME_KEY, 1.0f);
    PlayerPrefs::SetFloat(MUSIC_VOLUME_KEY, 1.0f);
    PlayerPrefs::SetFloat(SFX_VOLUME_KEY, 1.0f);
    PlayerPrefs::SetInt(CAMERA_SHAKE_KEY, 1);
    PlayerPrefs::Save();
    // The controls are filled from the preferences, so this has to follow the writes above.
    // Fullscreen and resolution are not reset.
    UpdateUIElementsFromSavedSettings();
    ApplyMixerFromSliders();
}

void SettingsMenu::SetMixerVolume(const char* name, float linearVolume) {
    if (_mainMixer) _mainMixer->SetFloat(name, VolumeToDecibel(linearVolume));
}

void SettingsMenu::ApplyMixerFromSliders() {
    // Without its slider a mixer parameter is left untouched, even if a volume is saved for it.
    if (_masterVolumeSlider) SetMixerVolume(MASTER_VOLUME_KEY, _masterVolumeSlider->value());
    if (_musicVolumeSlider) SetMixerVolume(MUSIC_VOLUME_KEY, _musicVolumeSlider->value());
    if (_sfxVolumeSlider) SetMixerVolume(SFX_VOLUME_KEY, _sfxVolumeSlider->value());
}

void SettingsMenu::StoreVolume(const char* name, float value) {
    SetMixerVolume(name, value);
    // The preference keeps the linear value, not decibels, because the sliders are filled from it.
    PlayerPrefs::SetFloat(name, value);
    PlayerPrefs::Save();
}

// The slider's own value, not the event's: a step adjuster may have moved it
// on since this change was sent.
void SettingsMenu::OnMasterVolumeChanged(float value) {
    // Say a drag sends 0.80 and a SliderIncrementAdjuster listening earlier sets the slider to
    // 0.55. That change is stored in a nested call, and then this handler still gets the 0.80;
    // reading the slider stores 0.55 again instead of the outdated value.
    StoreVolume(MASTER_VOLUME_KEY, _masterVolumeSlider ? _masterVolumeSlider->value() : value);
}
void SettingsMenu::OnMusicVolumeChanged(float value) {
    StoreVolume(MUSIC_VOLUME_KEY, _musicVolumeSlider ? _musicVolumeSlider->value() : value);
}
void SettingsMenu::OnSFXVolumeChanged(float value) {
    StoreVolume(SFX_VOLUME_KEY, _sfxVolumeSlider ? _sfxVolumeSlider->value() : value);
}

void SettingsMenu::OnResolutionChanged(int index) {
    // Checked before the cast, which would turn a negative index into a huge one; an empty list
    // refuses every index.
    if (index < 0 || index >= static_cast<int>(_resolutions.size())) return;
    const Resolution& r = _resolutions[static_cast<size_t>(index)];
    Debug::Log("Resolution changed to: " + std::to_string(r.width) + " x " + std::to_string(r.height));
    const bool full = _fullscreenCheckbox && _fullscreenCheckbox->isOn();
    Screen::SetResolution(r.width, r.height, full ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void SettingsMenu::OnFullscreenToggleChanged(bool isOn) {
    // Passes the current size again, so just the window mode changes.
    Screen::SetResolution(Screen::width(), Screen::height(), isOn ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
    PlayerPrefs::SetInt(FULLSCREEN_KEY, isOn ? 1 : 0);
    PlayerPrefs::Save();
}

void SettingsMenu::OnCameraShakeToggleChanged(bool isOn) {
    // Nothing is applied here; storing the preference is the whole effect.
    PlayerPrefs::SetInt(CAMERA_SHAKE_KEY, isOn ? 1 : 0);
    PlayerPrefs::Save();
}

}  // namespace qm
