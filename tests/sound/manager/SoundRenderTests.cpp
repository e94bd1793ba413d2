// A bank's filters as heard: the mix rendered offline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {
namespace {

using test::Tone;

class SoundRender : public ::testing::Test {
protected:
    LogCapture log;
    EngineTestHost host;
    // Initialised after the host, which is declared above it, so the engine is up when the render
    // starts. The test asserts the result, as an initialiser cannot.
    bool ok = AudioSystem::StartOfflineRender(48000);

    double PlayAndMeasure(EffectSoundBank* bank) {
        auto sound = EffectSoundBankExtenstions::Play(bank);
        EXPECT_TRUE(sound);
        host.Step();  // the instance starts its source
        std::vector<float> out;
        AudioSystem::Render(0.5f, out);
        sound.StopAndDestroy();
        host.Step();
        // At 48 kHz, 2400 is 0.05 s and 24000 the full 0.5 s, so the onset is left out of the
        // measurement.
        return test::Rms(out, 0, 2400, 24000);
    }
};

TEST_F(SoundRender, ALowPassBankSoundsFiltered) {
    ASSERT_TRUE(ok);
    auto* plain = ScriptableObject::CreateInstance<EffectSoundBank>();
    plain->SetClips({Tone(4000, 1.0f)});
    plain->SetVolumeRange({1.0f, 1.0f});
    auto* muffled = ScriptableObject::CreateInstance<EffectSoundBank>();
    // Same tone and volume as the plain bank, so the filter makes the difference; 4000 Hz lies
    // three octaves above the 500 Hz cutoff.
    muffled->SetClips({Tone(4000, 1.0f)});
    muffled->SetVolumeRange({1.0f, 1.0f});
    muffled->LowPassFilter().SetEnabled(true);
    muffled->LowPassFilter().cutoffFrequency = 500;
    const double reference = PlayAndMeasure(plain);
    const double filtered = PlayAndMeasure(muffled);
    ASSERT_GT(reference, 0.1) << "the plain bank is heard";
    // -20 dB means less than a tenth of the reference. The floor of 1e-12 keeps the logarithm
    // finite if the filtered sound is silent.
    EXPECT_LT(20.0 * std::log10(std::max(filtered / reference, 1e-12)), -20.0);
}

}  // namespace
}  // namespace qm
