// The project's own sound content: the settings asset, the mixer and a bank
// of every kind, loaded from the content folders and played.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "sound/manager/SoundBankExtensions.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm {
namespace {

// Started as the game starts: the load phases register the file loaders and
// make the pool.
class SoundContent : public ::testing::Test {
protected:
    // Declared before the host, so it is constructed first and is already there when the load
    // phases run.
    LogCapture log;
    EngineTestHost host{EngineOptions{.runLoadPhases = true}};
};

TEST_F(SoundContent, SettingsAndMixerLoad) {
    SoundManagerSettings* settings = SoundManagerSettings::Load();
    ASSERT_NE(settings, nullptr) << "\"Sound Manager Project Settings\" is in the resources";
    EXPECT_EQ(settings->EffectBank().BuildPoolSize, 50);
    EXPECT_EQ(settings->SequenceBank().BuildPoolSize, 10);
    EXPECT_EQ(settings->LayersThatBlockSoundLOS().value, -1);
    auto* mixer = Resources::Load<AudioMixer>("Audio/Mixer");
    ASSERT_NE(mixer, nullptr);
    for (const char* parameter : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        // Starts at 1 so that the 0 expected below can only come from a value GetFloat wrote.
        float dB = 1.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, dB)) << parameter;
        EXPECT_EQ(dB, 0.0f) << parameter;
    }
    // Fatal on a wrong count, because the next line indexes the first group.
    ASSERT_EQ(mixer->FindMatchingGroups("Music").size(), 1u);
    EXPECT_EQ(mixer->FindMatchingGroups("Music")[0]->path(), "Master/Music");
}

TEST_F(SoundContent, EveryBankPlaysItsClipsThroughItsMixerGroup) {
    struct Case {
        const char* path;
        const char* group;
    };
    const Case cases[] = {{"Sounds/Banks/Footsteps", "SFX"},        {"Sounds/Banks/MenuClick", "SFX"},
                          {"Sounds/Banks/MuffledThud", "SFX"},      {"Sounds/Banks/CoffinImpact", "SFX"},
                          {"Sounds/Banks/SplashImpact", "SFX"},     {"Sounds/Banks/CemeteryAmbience", "SFX"},
                          {"Sounds/Banks/EngineBlend", "SFX"},      {"Sounds/Banks/FuneralBell", "Music"}};
    for (const Case& c : cases) {
        SoundBank* bank = Resources::Load<SoundBank>(c.path);
        ASSERT_NE(bank, nullptr) << c.path;
        // Played through the base SoundBank pointer, so one loop covers banks that yield a single
        // effect as well as banks that yield a sound with children.
        auto sound = SoundBankExtenstions::Play(bank, Vector3(0, 0, 0));
        ASSERT_TRUE(sound) << c.path;
        ASSERT_NE(sound->MixerGroup(), nullptr) << c.path;
        EXPECT_EQ(sound->MixerGroup()->name(), c.group) << c.path;
        // These steps let the instance get going before its clip or its child sounds are looked
        // at.
        host.Step(3);
        // The cast gives an empty handle for a sound made of several others, which is then checked
        // by its children instead of by a clip.
        if (auto effect = sound.As<EffectSoundInstance>()) {
            ASSERT_NE(effect->Clip(), nullptr) << c.path << ": the clip was built";
            EXPECT_GT(effect->Length(), 0.0f) << c.path;
        } else {
            // An empty cast could also mean that the sound has already ended, so the handle is
            // checked again before it is used.
            ASSERT_TRUE(sound) << c.path;
            EXPECT_FALSE(sound.As<MultiSoundInstance>()->ChildSounds().empty()) << c.path;
        }
        sound.StopAndDestroy();
    }
    // Checked once after the loop, so it covers the loading and playing of all eight banks.
    EXPECT_FALSE(log.Contains(LogType::Error, "not found")) << "every asset resolved";
}

TEST_F(SoundContent, TheFilteredBankCarriesItsFilters) {
    auto* bank = Resources::Load<EffectSoundBank>("Sounds/Banks/MuffledThud");
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->LowPassFilter().IsEnabled());
    EXPECT_EQ(bank->LowPassFilter().cutoffFrequency, 600);
    EXPECT_TRUE(bank->EndFadeFilter().IsEnabled());
    EXPECT_FALSE(bank->ReverbFilter().IsEnabled());
    auto sound = EffectSoundBankExtenstions::Play(bank);
    ASSERT_TRUE(sound);
    // Low pass and end fade are on and reverb is off: the played instance carries the two enabled
    // filters and no entry for the disabled one.
    EXPECT_EQ(sound->Filters().size(), 2u);
}

}  // namespace
}  // namespace qm
