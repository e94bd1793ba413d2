// A bank's filters as heard: the mix rendered offline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {
namespace {

AudioClip* Tone(float hz, float seconds, int rate = 48000) {
    const int frames = static_cast<int>(seconds * rate);
    AudioClip* clip = AudioClip::Create("tone", frames, 1, rate);
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    clip->SetData(s.data(), s.size(), 0);
    return clip;
}

double LeftRms(const std::vector<float>& stereo, size_t from, size_t to) {
    to = std::min(to, stereo.size() / 2);
    double e = 0.0;
    for (size_t i = from; i < to; ++i) e += double(stereo[i * 2]) * stereo[i * 2];
    return to > from ? std::sqrt(e / double(to - from)) : 0.0;
}

class SoundRender : public ::testing::Test {
protected:
    LogCapture log;
    EngineTestHost host;
    bool ok = AudioSystem::StartOfflineRender(48000);

    double PlayAndMeasure(EffectSoundBank* bank) {
        auto sound = EffectSoundBankExtenstions::Play(bank);
        EXPECT_TRUE(sound);
        host.Step();  // the instance starts its source
        std::vector<float> out;
        AudioSystem::Render(0.5f, out);
        sound.StopAndDestroy();
        host.Step();
        return LeftRms(out, 2400, 24000);
    }
};

TEST_F(SoundRender, ALowPassBankSoundsFiltered) {
    ASSERT_TRUE(ok);
    auto* plain = ScriptableObject::CreateInstance<EffectSoundBank>();
    plain->SetClips({Tone(4000, 1.0f)});
    plain->SetVolumeRange({1.0f, 1.0f});
    auto* muffled = ScriptableObject::CreateInstance<EffectSoundBank>();
    muffled->SetClips({Tone(4000, 1.0f)});
    muffled->SetVolumeRange({1.0f, 1.0f});
    muffled->LowPassFilter().SetEnabled(true);
    muffled->LowPassFilter().cutoffFrequency = 500;
    const double reference = PlayAndMeasure(plain);
    const double filtered = PlayAndMeasure(muffled);
    ASSERT_GT(reference, 0.1) << "the plain bank is heard";
    EXPECT_LT(20.0 * std::log10(std::max(filtered / reference, 1e-12)), -20.0);
}

}  // namespace
}  // namespace qm
