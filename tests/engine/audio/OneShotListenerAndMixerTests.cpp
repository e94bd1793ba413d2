// Behaviours of sources, the listener and the mixer that callers lean on:
// one-shots play once and make way oldest first, re-setting the playing clip
// keeps it playing, listener volume and dB conversions stay in range, and a
// fractional spatial blend keeps part of the 2D sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"

namespace qm {
namespace {

using test::MakeSource;
using test::Rms;
using test::Tone;

// Steps an engine host through short scenarios and checks what sources and the listener report,
// mostly without listening to samples. Two plain tests at the end need no such host: one calls the
// decibel conversion directly, the other renders offline and compares levels at three spatial
// blends.
class HeldAudioBehaviour : public ::testing::Test {
protected:
    EngineTestHost host;
    // Rounds the step count, so 0.3 s at 0.1 s a step is three steps even if the float division
    // lands just under 3.
    void Run(float seconds, float dt = 0.1f) { host.Step(static_cast<int>(std::lround(seconds / dt)), dt); }
};

TEST_F(HeldAudioBehaviour, OneShotsPlayOnceOnALoopingSource) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->SetLoop(true);
    s->PlayOneShot(Tone(440, 0.3f));
    Run(0.5f);
    // The clip was never started, only the one-shot, which ended at 0.3 s. A one-shot that took on
    // the loop flag would still be playing.
    EXPECT_FALSE(s->isPlaying()) << "the source's loop flag is for its clip, not its one-shots";
}

TEST_F(HeldAudioBehaviour, AFullSetOfOneShotsMakesWayOldestFirst) {
    AudioSource* s = MakeSource(nullptr);
    s->PlayOneShot(Tone(440, 1.0f, 1.0f, 48000, "long"));
    Run(0.2f);
    AudioClip* shortClip = Tone(440, 0.2f, 1.0f, 48000, "short");
    // The long clip holds one slot, so all but the last of these fit and the last must push one
    // out. At 0.5 s the short ones have ended, while the long one would have had half its length
    // left.
    for (int i = 0; i < AudioSource::MAX_ONE_SHOTS; ++i) s->PlayOneShot(shortClip);  // the last one takes a slot
    Run(0.3f);
    EXPECT_FALSE(s->isPlaying()) << "the long one, played longest, made way";
}

TEST_F(HeldAudioBehaviour, AnInactiveSourcePlaysNothing) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->gameObject()->SetActive(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // The two conditions are tested apart: first an enabled source on an inactive object, then a
    // disabled source on an active one.
    s->SetEnabled(false);
    s->gameObject()->SetActive(true);
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "disabled";
}

TEST_F(HeldAudioBehaviour, SettingThePlayingClipAgainKeepsItPlaying) {
    AudioClip* clip = Tone(440, 1.0f);
    AudioSource* s = MakeSource(clip);
    s->Play();
    Run(0.3f);
    s->SetClip(clip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
}

TEST_F(HeldAudioBehaviour, TimeSamplesRoundTripAtCommonRates) {
    for (const int rate : {48000, 44100, 22050}) {
        AudioSource* s = MakeSource(Tone(440, 1.0f, 1.0f, rate));
        int wrong = 0;
        // Steps of 7 spread the check over the whole clip without visiting each sample. An error
        // of one sample either way counts as wrong.
        for (int n = 0; n < rate; n += 7) {
            s->SetTimeSamples(n);
            wrong += s->timeSamples() != n;
        }
        EXPECT_EQ(wrong, 0) << rate;
    }
}

TEST_F(HeldAudioBehaviour, ListenerVolumeStaysWithinZeroToOne) {
    struct Case {
        float set, read;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::volume(), c.read) << c.set;
    }
    // The volume is static, so it is put back to full for whatever runs next in the same process.
    AudioListener::SetVolume(1.0f);
}

TEST(HeldMixerBehaviour, DecibelsToGainAtTheEnds) {
    struct Case {
        float dB;
        float gain;
    };
    // 20 dB is a gain of 10 and also the ceiling, so larger values, up to the largest float, give
    // 10 and not infinity. From -80 dB down the gain is exactly zero.
    for (const Case c : {Case{0.0f, 1.0f}, Case{-80.0f, 0.0f}, Case{-144.0f, 0.0f}, Case{20.0f, 10.0f},
                         Case{1000.0f, 10.0f}, Case{std::numeric_limits<float>::max(), 10.0f}})
        EXPECT_FLOAT_EQ(AudioMixer::DecibelToGain(c.dB), c.gain) << c.dB;
    EXPECT_GT(AudioMixer::DecibelToGain(-79.0f), 0.0f) << "just above silence is heard";
}

TEST(HeldSpatialBehaviour, AHalfBlendKeepsHalfTheTwoDimensionalSound) {
    test::OfflineAudio audio;
    ASSERT_TRUE(audio.ok);
    auto measure = [&](float blend) {
        AudioSource* s = MakeSource(Tone(1000, 1.0f));
        s->transform()->SetPosition(Vector3(0, 0, 1000));  // past the maximum distance: no 3D part
        s->SetRolloffMode(AudioRolloffMode::Linear);
        s->SetSpatialBlend(blend);
        s->Play();
        std::vector<float> out = audio.Render(0.3f);
        s->Stop();
        return Rms(out, 0, 2400, 14400);
    };
    const double flat = measure(0.0f);
    ASSERT_NEAR(flat, std::sqrt(0.5), 0.01);
    // Half the 2D level plus half of a 3D part that distance has brought to zero gives 0.5 * 1 +
    // 0.5 * 0 = 0.5. A full blend leaves only the silent 3D part.
    EXPECT_NEAR(measure(0.5f) / flat, 0.5, 0.01);
    EXPECT_NEAR(measure(1.0f) / flat, 0.0, 0.01);
}

}  // namespace
}  // namespace qm
