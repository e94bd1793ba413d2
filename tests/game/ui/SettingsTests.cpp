// The settings panel over the real level: the stored keys, the mixer and the
// screen, and the controls' step rules.
#include <cmath>
#include <limits>

#include "MenuFixture.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ControlEffects.h"
#include "game/ui/SettingsMenu.h"

namespace qm::ui_test {
namespace {

// Runs each test on an empty preference store and leaves it empty afterwards. The store is kept in
// a file and outlives the level, so a value left behind would change what the next test's panel
// loads.
class SettingsTest : public MenuTest {
protected:
    void SetUp() override {
        // Has to come before the level loads, because the panel reads the store and applies the
        // volumes when it starts.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        MenuTest::SetUp();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        MenuTest::TearDown();
    }
    // Row and control share the label: "Music Volume" is found at "Settings Menu/Music Volume
    // Row/Music Volume".
    Slider* SliderAt(const std::string& name) const {
        return Find("Settings Menu/" + name + " Row/" + name)->GetComponent<Slider>();
    }
    Toggle* ToggleAt(const std::string& name) const {
        return Find("Settings Menu/" + name + " Row/" + name)->GetComponent<Toggle>();
    }
    Dropdown* Resolutions() const { return Find("Settings Menu/Resolution Row/Resolution")->GetComponent<Dropdown>(); }
    // Starts from NaN, so a parameter that can't be read doesn't pass for a real level: the
    // callers' comparisons fail on NaN.
    static float Mixer(const char* name) {
        float v = std::numeric_limits<float>::quiet_NaN();
        auto* mixer = dynamic_cast<AudioMixer*>(AssetLoader::Load("Resources/Audio/Mixer", AudioMixer::StaticType()));
        EXPECT_NE(mixer, nullptr);
        if (mixer) {
            EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
        }
        return v;
    }
    // Loading builds new controls, so a slider or menu pointer taken before this call must be
    // looked up again after it.
    void Reload() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
        Run(0.1f);
    }
};

TEST_F(SettingsTest, AFirstRunShowsFullVolumesBothBoxesOnAndTheCurrentResolution) {
    for (const char* s : {"Master Volume", "Music Volume", "SFX Volume"}) EXPECT_EQ(SliderAt(s)->value(), 1.0f) << s;
    EXPECT_TRUE(ToggleAt("Fullscreen")->isOn());
    EXPECT_TRUE(ToggleAt("Camera Shake")->isOn());
    const Resolution current = Screen::currentResolution();
    ASSERT_FALSE(Resolutions()->options().empty());
    // The dropdown's value is an index into its options, and the option it points to must name the
    // screen's present size.
    EXPECT_EQ(Resolutions()->options()[static_cast<size_t>(Resolutions()->value())].text,
              std::to_string(current.width) + " x " + std::to_string(current.height));
    EXPECT_FALSE(PlayerPrefs::HasKey("MasterVolume")) << "loading the controls writes nothing back";
}

TEST_F(SettingsTest, ChangesAreStoredAtOnceAndComeBackAtTheNextLoad) {
    // The first change has no earlier value to give a direction, so it counts from the new value
    // and steps up: 0.4 + 0.05 = 0.45.
    SliderAt("Music Volume")->SetValue(0.4f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("MusicVolume", -1), 0.45f, 1e-5f) << "one step of 0.05 from the change";
    // The mixer works in decibels: 20 * log10(0.45) is about -6.94 dB.
    EXPECT_NEAR(Mixer("MusicVolume"), 20.0f * std::log10(0.45f), 1e-3f);
    ToggleAt("Camera Shake")->SetIsOn(false);
    EXPECT_EQ(PlayerPrefs::GetInt("CameraShake", -1), 0);
    ToggleAt("Fullscreen")->SetIsOn(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Fullscreen", -1), 0);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
    // The store outlives the program: read it again from its file.
    PlayerPrefs::Reload();
    Reload();
    EXPECT_NEAR(SliderAt("Music Volume")->value(), 0.45f, 1e-5f);
    EXPECT_FALSE(ToggleAt("Camera Shake")->isOn());
    EXPECT_FALSE(ToggleAt("Fullscreen")->isOn());
    EXPECT_NEAR(Mixer("MusicVolume"), 20.0f * std::log10(0.45f), 1e-3f) << "the panel applies the stored volumes at start";
}

TEST_F(SettingsTest, ResetRestoresVolumesAndShakeButLeavesTheWindowAlone) {
    // The box is on in a first run, so turning it off lets the test notice a reset that touches
    // it.
    ToggleAt("Fullscreen")->SetIsOn(false);
    SliderAt("Master Volume")->SetValue(0.2f);
    ToggleAt("Camera Shake")->SetIsOn(false);
    // The slider stands at 0.2 + 0.05 = 0.25 by now. The reset must reach 1 in one go; an ordinary
    // stepped change would stop at 0.3.
    Click("Settings Menu/Reset");
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume", -1), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("CameraShake", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Fullscreen", -1), 0);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_EQ(SliderAt("Master Volume")->value(), 1.0f);
    EXPECT_TRUE(ToggleAt("Camera Shake")->isOn());
    EXPECT_FALSE(ToggleAt("Fullscreen")->isOn());
    // Full volume is 20 * log10(1) = 0 dB.
    EXPECT_NEAR(Mixer("MasterVolume"), 0.0f, 1e-4f);
}

TEST_F(SettingsTest, StoredVolumesOutOfRangeNeverReachTheMixerAsNaN) {
    struct Case { float stored; float dB; };
    // Zero, negative values and NaN have no finite logarithm and go to a floor of -144 dB. 5 is
    // capped at full volume, which is 0 dB, and 0.5 comes to about -6.02 dB.
    const Case cases[] = {{0.0f, -144.0f}, {-3.0f, -144.0f}, {std::numeric_limits<float>::quiet_NaN(), -144.0f},
                          {5.0f, 0.0f}, {0.5f, 20.0f * std::log10(0.5f)}};
    for (const Case& c : cases) EXPECT_NEAR(SettingsMenu::VolumeToDecibel(c.stored), c.dB, 1e-4f) << c.stored;
    // From the store, through the panel's start.
    PlayerPrefs::SetFloat("SFXVolume", -2.0f);
    PlayerPrefs::Save();
    Reload();
    const float applied = Mixer("SFXVolume");
    EXPECT_FALSE(std::isnan(applied));
    // Looser than the -144 dB of the conversion, so a mixer with a floor of its own at or below
    // -80 dB passes as well.
    EXPECT_LE(applied, -80.0f);
}

TEST_F(SettingsTest, EachScreenSizeIsListedOnce) {
    // Only width and height count: the 144 and 30 Hz entries of the first size and the 75 Hz entry
    // of the second drop out, so five modes become two, in the order they first appear.
    const std::vector<Resolution> modes{{1920, 1080, 60}, {1280, 720, 60}, {1920, 1080, 144}, {1920, 1080, 30}, {1280, 720, 75}};
    const auto kept = SettingsMenu::DistinctResolutions(modes);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].width, 1920);
    EXPECT_EQ(kept[0].refreshRate, 60) << "the first of each size is kept";
    EXPECT_EQ(kept[1].width, 1280);
}

TEST_F(SettingsTest, ChoosingAResolutionSwitchesTheScreen) {
    auto* menu = Find("Settings Menu")->GetComponent<SettingsMenu>();
    ASSERT_FALSE(menu->Resolutions().empty());
    const Resolution r = menu->Resolutions().back();
    ToggleAt("Fullscreen")->SetIsOn(false);
    // Puts the screen at another size and in full screen behind the panel's back. The Windowed
    // mode expected below must therefore come from the box, which is off.
    Screen::SetResolution(640, 480, FullScreenMode::FullScreenWindow);
    LogCapture log;
    // A headless screen lists only its own size, so the choice is sent as the list sends it.
    Resolutions()->onValueChanged().Invoke(static_cast<int>(menu->Resolutions().size()) - 1);
    EXPECT_EQ(Screen::width(), r.width);
    EXPECT_EQ(Screen::height(), r.height);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_TRUE(log.Contains("Resolution changed to: " + std::to_string(r.width) + " x " + std::to_string(r.height)));
}

TEST_F(SettingsTest, TheSliderMovesInStepsAndItsLimitsClampTheLastStep) {
    Slider* s = SliderAt("Master Volume");
    auto* adjuster = s->GetComponent<SliderIncrementAdjuster>();
    // Listeners aren't told of this value, so the 0.99 that follows is the first change the
    // adjuster sees.
    s->SetValueWithoutNotify(0.98f);
    s->SetValue(0.99f);  // first change: the changed value is the last one
    // 0.99 + 0.05 = 1.04, which the slider clamps to 1. The adjuster must remember the clamped
    // value, or the next step down would start from 1.04 and give 0.99.
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_EQ(adjuster->LastSliderValue(), 1.0f);
    // 0.7 only sets the direction; the result is 1 - 0.05 = 0.95.
    s->SetValue(0.7f);  // downwards from 1: one step
    EXPECT_NEAR(s->value(), 0.95f, 1e-5f);
    EXPECT_NEAR(adjuster->LastSliderValue(), 0.95f, 1e-5f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("MasterVolume", -1), 0.95f, 1e-5f) << "the stored value is the stepped one";
}

TEST_F(SettingsTest, WithThePhoneControlsThePanelTouchesNeitherStoreNorMixer) {
    MobileInput::Enabled = true;
    PlayerPrefs::SetFloat("MasterVolume", 0.3f);
    // The flag has to be set before this load, as the panel acts on it when it starts.
    Reload();
    auto* menu = Find("Settings Menu")->GetComponent<SettingsMenu>();
    EXPECT_FALSE(menu->enabled());
    EXPECT_TRUE(menu->Resolutions().empty());
    // A panel that read the store would show 0.3 here.
    EXPECT_EQ(SliderAt("Master Volume")->value(), 1.0f) << "as authored";
    // The flag is static and would otherwise stay on for later tests.
    MobileInput::Enabled = false;
}

}  // namespace
}  // namespace qm::ui_test
