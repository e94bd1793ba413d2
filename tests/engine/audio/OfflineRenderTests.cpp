// The FAudio mix rendered offline: levels, filters, effects, mixer groups and 3D.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEffects.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"

namespace qm {
namespace {

using test::Db;
using test::MakeSource;
using test::Rms;
using test::Tone;

// Plays synthetic tones and impulses through sources, filters, mixer groups and the listener,
// renders the mix into a buffer and checks numbers measured from it. Engine time moves on by the
// length rendered, so a change made between two renders is heard in the second. Buffers are
// interleaved stereo and frames count at 48 kHz, so 2400 frames are 50 ms. The measuring helper
// leaves its source playing, so a test stops one source before measuring another, or both would be
// in the mix. Full-scale sines measure sqrt(0.5), about 0.707. The spatial fixture adds a listener
// to this setup.
class OfflineRender : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this host is set up and torn down around
    // each one. If it fails to come up, the fatal assertion in SetUp keeps the test body from
    // running.
    test::OfflineAudio audio;
    void SetUp() override { ASSERT_TRUE(audio.ok); }
    // RMS of the left channel after the first 50 ms (filters settle), from a 0.5 s render.
    double PlayAndMeasure(AudioSource* s, int channel = 0) {
        s->Play();
        std::vector<float> out = audio.Render(0.5f);
        // The window runs from 50 ms to the end of the render: frames 2400 to 24000 of 0.5 s at 48
        // kHz. A clip passed in must last the whole 0.5 s, or trailing silence lowers the result.
        return Rms(out, channel, 2400, 24000);
    }
};

TEST_F(OfflineRender, HalfVolumeHalvesTheRms) {
    AudioSource* full = MakeSource(Tone(1000, 1.0f));
    double rmsFull = PlayAndMeasure(full);
    full->Stop();
    AudioSource* half = MakeSource(Tone(1000, 1.0f));
    half->SetVolume(0.5f);
    double rmsHalf = PlayAndMeasure(half);
    // Checks the absolute level first. The ratio below would still come out as 0.5 if both renders
    // were wrong by the same factor.
    EXPECT_NEAR(rmsFull, std::sqrt(0.5), 0.01);
    EXPECT_NEAR(rmsHalf / rmsFull, 0.5, 0.005);
}

TEST_F(OfflineRender, LowPassAt500HzCutsA4kHzToneBy20dB) {
    AudioSource* dry = MakeSource(Tone(4000, 1.0f));
    double reference = PlayAndMeasure(dry);
    dry->Stop();
    AudioSource* s = MakeSource(Tone(4000, 1.0f));
    s->gameObject()->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(500.0f);
    double filtered = PlayAndMeasure(s);
    // 4 kHz lies three octaves above the cutoff, where a slope of 12 dB per octave takes off about
    // 36 dB, so the bound of 20 dB leaves room.
    EXPECT_LT(Db(filtered / reference), -20.0);
    // The filter leaves a tone well below the cutoff alone.
    s->Stop();
    AudioSource* low = MakeSource(Tone(100, 1.0f));
    low->gameObject()->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(500.0f);
    // The 4 kHz reference serves for a 100 Hz tone as well, because unfiltered sines of equal
    // amplitude have the same RMS whatever their frequency.
    EXPECT_GT(Db(PlayAndMeasure(low) / reference), -1.5);
}

TEST_F(OfflineRender, HighPassCutsLowTones) {
    AudioSource* s = MakeSource(Tone(200, 1.0f));
    s->gameObject()->AddComponent<AudioHighPassFilter>()->SetCutoffFrequency(3000.0f);
    // 200 Hz is nearly four octaves below the cutoff. The unfiltered level is taken as sqrt(0.5)
    // instead of being measured with a second source.
    EXPECT_LT(Db(PlayAndMeasure(s) / std::sqrt(0.5)), -20.0);
}

TEST_F(OfflineRender, DisabledOrBypassedFiltersDoNothing) {
    AudioSource* s = MakeSource(Tone(4000, 1.0f));
    auto* lp = s->gameObject()->AddComponent<AudioLowPassFilter>();
    lp->SetCutoffFrequency(500.0f);
    lp->SetEnabled(false);
    // The cutoff would take more than 20 dB off this tone, so a filter that still acted could not
    // pass the tolerance of 0.01.
    EXPECT_NEAR(PlayAndMeasure(s), std::sqrt(0.5), 0.01);
    lp->SetEnabled(true);
    // The filter is enabled again first, so only the bypass on the source can explain the full
    // level in the second measurement.
    s->SetBypassEffects(true);
    EXPECT_NEAR(PlayAndMeasure(s), std::sqrt(0.5), 0.01);
}

TEST_F(OfflineRender, EchoRepeatsAnImpulseAfterItsDelay) {
    AudioSource* s = MakeSource(test::Impulse(1.0f));
    auto* echo = s->gameObject()->AddComponent<AudioEchoFilter>();
    echo->SetDelay(100.0f);
    echo->SetDecayRatio(0.5f);
    s->Play();
    std::vector<float> out = audio.Render(0.5f);
    // The loudest sample after the direct sound is the echo, 100 ms (4800 frames) later.
    const test::LeftPeak peak = test::FindLeftPeak(out, 2400);
    EXPECT_GT(peak.magnitude, 0.05f);
    // 100 ms at 48 kHz is frame 4800, and the tolerance is one percent of that. The search began
    // at frame 2400 so that the direct impulse at the start, which is louder, is not found
    // instead.
    EXPECT_NEAR(static_cast<double>(peak.frame), 4800.0, 48.0);
    // A second echo follows at twice the delay, weaker.
    EXPECT_GT(Rms(out, 0, 9550, 9650), 0.0);
}

TEST_F(OfflineRender, ReverbLeavesATail) {
    AudioSource* s = MakeSource(test::Impulse(1.0f));
    auto* reverb = s->gameObject()->AddComponent<AudioReverbFilter>();
    reverb->SetReverbPreset(AudioReverbPreset::Concerthall);
    s->Play();
    std::vector<float> out = audio.Render(0.5f);
    // Frames 4800 to 14400 are 100 to 300 ms after the start. The impulse itself is long over by
    // then, so energy here comes from the reverb.
    EXPECT_GT(Rms(out, 0, 4800, 14400), 1e-4);
}

TEST_F(OfflineRender, DistortionAndChorusChangeTheSignal) {
    // Half amplitude leaves headroom. A full-scale sine already peaks at 1, which the distortion
    // curve maps to 1, so there would be less room for the level to rise.
    AudioSource* s = MakeSource(Tone(440, 1.0f, 0.5f));
    double clean = PlayAndMeasure(s);
    s->Stop();
    AudioSource* d = MakeSource(Tone(440, 1.0f, 0.5f));
    d->gameObject()->AddComponent<AudioDistortionFilter>()->SetDistortionLevel(0.9f);
    double distorted = PlayAndMeasure(d);
    EXPECT_GT(distorted, clean * 1.3);  // the waveshaper lifts the quiet parts of the wave
    d->Stop();
    AudioSource* c = MakeSource(Tone(440, 1.0f, 0.5f));
    c->gameObject()->AddComponent<AudioChorusFilter>();
    double chorus = PlayAndMeasure(c);
    EXPECT_GT(chorus, 0.01);
    // Chorus may add to the tone or cancel part of it, depending on phase, so the check accepts a
    // change either way. The line before rules out silence, which would also count as a change.
    EXPECT_GT(std::fabs(chorus - clean), 0.01);
}

// Pins the curve without any rendering: level 0 changes nothing, full scale stays at full scale,
// quiet samples are raised (0.2 to over 0.6 at level 0.9), and negative input mirrors positive, so
// the wave stays symmetric.
TEST(AudioEffects, DistortionShapesAsDocumented) {
    EXPECT_FLOAT_EQ(Distort(0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(Distort(1.0f, 0.9f), 1.0f);
    EXPECT_GT(Distort(0.2f, 0.9f), 0.6f);
    EXPECT_FLOAT_EQ(Distort(-0.2f, 0.9f), -Distort(0.2f, 0.9f));
}

TEST_F(OfflineRender, MixerGroupVolumesInDecibels) {
    AudioMixer* mixer = AudioMixer::Create("Main");
    AudioMixerGroup* music = mixer->AddGroup("Music");
    // SetFloat reaches a group's volume by the exposed name. These are fatal assertions because
    // the cases below mean nothing if the names are not bound.
    ASSERT_TRUE(mixer->ExposeParameter("MusicVolume", music));
    ASSERT_TRUE(mixer->ExposeParameter("MasterVolume", mixer->masterGroup()));
    AudioSource* s = MakeSource(Tone(1000, 2.0f));
    s->SetOutputAudioMixerGroup(music);
    s->Play();
    struct Case {
        float musicDb, masterDb;
        double expected;  // linear gain
    };
    // -6.0206 dB is 20 * log10(0.5), a gain of one half. The music group feeds the master, so the
    // gains multiply: 0.5 * 0.5 = 0.25. At -80 dB and below the expected gain is zero.
    for (Case c : {Case{0, 0, 1.0}, Case{-6.0206f, 0, 0.5}, Case{-6.0206f, -6.0206f, 0.25}, Case{-80, 0, 0.0},
                   Case{-144, 0, 0.0}}) {
        ASSERT_TRUE(mixer->SetFloat("MusicVolume", c.musicDb));
        ASSERT_TRUE(mixer->SetFloat("MasterVolume", c.masterDb));
        std::vector<float> out = audio.Render(0.1f);
        // One source plays through all five cases, using 0.5 s of its 2 s tone. Skipping 960
        // frames, 20 ms, keeps the change from the previous case's volume out of the measurement.
        EXPECT_NEAR(Rms(out, 0, 960) / std::sqrt(0.5), c.expected, 0.01) << c.musicDb << " " << c.masterDb;
    }
}

class Spatial : public OfflineRender {
protected:
    AudioListener* listener = nullptr;
    // The base SetUp goes first because it checks that the audio host came up before a listener is
    // added to it. The tests rely on the listener sitting at the origin and facing +z.
    void SetUp() override {
        OfflineRender::SetUp();
        listener = GameObject::Create("Ears")->AddComponent<AudioListener>();
    }
    // The 2 s tone outlasts the 0.5 s that PlayAndMeasure renders. Callers set the blend and
    // rolloff they need after this returns and before they play the source.
    AudioSource* At(const Vector3& p) {
        AudioSource* s = MakeSource(Tone(1000, 2.0f));
        s->transform()->SetPosition(p);
        return s;
    }
};

TEST_F(Spatial, LinearRolloffAtMinMidAndMax) {
    struct Case {
        float distance;
        double gain;
    };
    // Between the two distances the gain falls in a straight line: at 5.5 it is (10 - 5.5) / (10 -
    // 1) = 0.5. Closer than the minimum it stays at 1, and from the maximum outwards it is 0.
    for (Case c : {Case{1, 1.0}, Case{0.5f, 1.0}, Case{5.5f, 0.5}, Case{10, 0.0}, Case{20, 0.0}}) {
        // The source sits straight ahead, so panning favours neither side and the left channel
        // alone shows the distance gain.
        AudioSource* s = At({0, 0, c.distance});
        s->SetSpatialBlend(1.0f);
        s->SetDopplerLevel(0.0f);
        s->SetRolloffMode(AudioRolloffMode::Linear);
        s->SetMinDistance(1.0f);
        s->SetMaxDistance(10.0f);
        EXPECT_NEAR(PlayAndMeasure(s) / std::sqrt(0.5), c.gain, 0.01) << c.distance;
        s->Stop();
    }
}

TEST_F(Spatial, TwoDimensionalSourceIgnoresPosition) {
    // 500 units to the right would leave the left ear quiet if position counted. With a blend of
    // 0, both channels must carry the full level.
    AudioSource* s = At({500, 0, 0});
    s->SetSpatialBlend(0.0f);
    s->Play();
    std::vector<float> out = audio.Render(0.3f);
    EXPECT_NEAR(Rms(out, 0, 480), std::sqrt(0.5), 0.01);
    EXPECT_NEAR(Rms(out, 1, 480), std::sqrt(0.5), 0.01);
}

TEST_F(Spatial, PanFollowsTheListenersFrame) {
    // Facing +z, a source on +x is on the right; turned to face -z it is on the left.
    for (float yaw : {0.0f, 180.0f}) {
        // Only the listener turns; the source stays at +x in the world. The sides can swap only if
        // the pan is worked out in the listener's own frame.
        listener->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
        AudioSource* s = At({3, 0, 0});
        s->SetSpatialBlend(1.0f);
        s->SetDopplerLevel(0.0f);
        s->Play();
        std::vector<float> out = audio.Render(0.2f);
        double left = Rms(out, 0, 480), right = Rms(out, 1, 480);
        if (yaw == 0.0f) {
            EXPECT_LT(left, 0.01);
            EXPECT_GT(right, 0.1);
        } else {
            EXPECT_GT(left, 0.1);
            EXPECT_LT(right, 0.01);
        }
        s->Stop();
    }
}

TEST_F(Spatial, ListenerVolumeScalesUnlessIgnored) {
    // Listener volume is static and belongs to no single listener, so both sources below play
    // while it is 0.5 and differ only in the ignore flag.
    AudioListener::SetVolume(0.5f);
    AudioSource* s = At({0, 0, 0});
    double scaled = PlayAndMeasure(s);
    s->Stop();
    AudioSource* t = At({0, 0, 0});
    t->SetIgnoreListenerVolume(true);
    double ignored = PlayAndMeasure(t);
    EXPECT_NEAR(scaled / ignored, 0.5, 0.005);
}

TEST_F(OfflineRender, RenderedTimeMovesTheClocks) {
    AudioSource* s = MakeSource(Tone(1000, 0.25f));
    s->Play();
    audio.Render(0.2f);
    EXPECT_TRUE(s->isPlaying());
    // After 0.2 s the 0.25 s clip has 50 ms left, so it is still playing. The tolerance is just
    // over 10 ms, so the reported time need not match to the sample.
    EXPECT_NEAR(s->time(), 0.2f, 0.011f);
    std::vector<float> out = audio.Render(0.2f);
    EXPECT_FALSE(s->isPlaying());
    // The clip ends 2400 frames into this second render. Measuring from frame 4800 leaves out its
    // last 50 ms.
    EXPECT_LT(Rms(out, 0, 4800), 1e-6);  // silent once the clip has ended
}

TEST_F(OfflineRender, VoicesExistOnlyWhilePlaying) {
    std::vector<AudioSource*> idle;
    for (int i = 0; i < 200; ++i) idle.push_back(MakeSource(Tone(1000, 0.1f)));
    audio.Render(0.05f);
    // 200 sources exist and time has passed, but none was played, so creating a source must not
    // take up a voice.
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
    idle[0]->Play();
    idle[1]->Play();
    audio.Render(0.05f);
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 2u);
    idle[0]->Stop();
    // One source was stopped by hand and the other had 50 ms of its 0.1 s clip left, so this
    // render covers both ways of giving a voice back.
    audio.Render(0.2f);
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The index of the first frame of the left channel louder than the threshold, from a frame on.
size_t FirstLoud(const std::vector<float>& out, size_t from, float threshold = 0.1f) {
    // The buffer holds left and right in turn, so there are half as many frames as samples and the
    // left sample of frame i is at i * 2.
    for (size_t i = from; i < out.size() / 2; ++i)
        if (std::fabs(out[i * 2]) > threshold) return i;
    // If nothing is loud enough the result is SIZE_MAX, which a caller comparing it with an
    // expected frame sees as a miss by a huge margin.
    return SIZE_MAX;
}

TEST_F(OfflineRender, LoopsKeepSoundingAndMuteSilencesWithoutStopping) {
    AudioSource* s = MakeSource(Tone(1000, 0.25f));
    s->SetLoop(true);
    s->Play();
    std::vector<float> out = audio.Render(0.6f);
    // The window starts at 0.3 s, after the 0.25 s clip has ended once, and spans the next wrap at
    // 0.5 s. The clip holds 250 whole cycles, so the join makes no jump that would disturb the
    // level.
    EXPECT_NEAR(Rms(out, 0, 14400, 28800), std::sqrt(0.5), 0.02);
    s->SetMute(true);
    out = audio.Render(0.2f);
    EXPECT_LT(Rms(out, 0, 480), 1e-6);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(OfflineRender, PitchTwoDoublesTheFrequency) {
    AudioSource* s = MakeSource(Tone(1000, 1.0f));
    s->SetPitch(2.0f);
    s->Play();
    std::vector<float> out = audio.Render(0.25f);
    int crossings = 0;
    // Counts sign changes between neighbouring left samples. It starts at 481 so that the first
    // pair is frames 480 and 481, past the first 10 ms.
    for (size_t i = 481; i < 12000; ++i) crossings += (out[i * 2 - 2] < 0) != (out[i * 2] < 0) ? 1 : 0;
    // 2 kHz over 0.24 s: 960 crossings.
    EXPECT_NEAR(crossings, 0.24 * 2000 * 2, 10);
}

TEST_F(OfflineRender, SeekingMovesTheVoice) {
    // Silence for half a second, then a tone: a seek to 0.5 s is heard at once.
    AudioClip* clip = AudioClip::Create("late", 48000, 1, 48000);
    std::vector<float> tone(24000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(std::sin(2 * M_PI * 1000 * double(i) / 48000));
    // The last argument is the offset, in frames, at which the data is written, so the tone fills
    // the second half of the one-second clip and the first half stays silent.
    clip->SetData(tone.data(), tone.size(), 24000);
    AudioSource* s = MakeSource(clip);
    s->Play();
    std::vector<float> out = audio.Render(0.1f);
    EXPECT_LT(Rms(out, 0), 1e-6);
    s->SetTime(0.5f);
    out = audio.Render(0.1f);
    EXPECT_NEAR(Rms(out, 0, 480), std::sqrt(0.5), 0.02);
    // Time counts on from the seek point, 0.5 + 0.1, and not from the 0.1 s played before it.
    EXPECT_NEAR(s->time(), 0.6f, 0.011f);
}

TEST_F(OfflineRender, ListenerPauseHoldsTheVoice) {
    AudioSource* held = MakeSource(Tone(1000, 1.0f));
    held->Play();
    audio.Render(0.1f);
    AudioListener::SetPause(true);
    std::vector<float> out = audio.Render(0.2f);
    EXPECT_LT(Rms(out, 0, 480), 1e-6);
    EXPECT_TRUE(held->isPlaying());
    AudioListener::SetPause(false);
    out = audio.Render(0.1f);
    EXPECT_NEAR(Rms(out, 0, 480), std::sqrt(0.5), 0.02);
    // 0.1 s before the pause and 0.1 s after it: the 0.2 s rendered during the pause must not
    // count. The source reports that it is playing all the while.
    EXPECT_NEAR(held->time(), 0.2f, 0.011f);
}

TEST_F(OfflineRender, PlayDelayedStartsAfterTheDelay) {
    AudioSource* s = MakeSource(Tone(1000, 1.0f));
    s->PlayDelayed(0.1f);
    std::vector<float> out = audio.Render(0.3f);
    EXPECT_NEAR(static_cast<double>(FirstLoud(out, 0)), 4800.0, 480.0);
}

TEST_F(OfflineRender, StereoClipsPanByChannel) {
    AudioClip* clip = AudioClip::Create("stereo", 48000, 2, 48000);
    std::vector<float> s(96000);
    // Both channels get the same sine, so whatever differs in the output comes from the pan and
    // not from the clip.
    for (size_t i = 0; i < 48000; ++i) s[i * 2] = s[i * 2 + 1] = static_cast<float>(std::sin(2 * M_PI * 500 * double(i) / 48000));
    clip->SetData(s.data(), s.size(), 0);
    AudioSource* src = MakeSource(clip);
    src->SetPanStereo(-1.0f);
    src->Play();
    std::vector<float> out = audio.Render(0.2f);
    // Panned hard left, the left channel keeps its own level. If the right channel were folded
    // into it, these equal signals would add up to twice that.
    EXPECT_NEAR(Rms(out, 0, 480), std::sqrt(0.5), 0.02);
    EXPECT_LT(Rms(out, 1, 480), 1e-6);
}

TEST_F(OfflineRender, FilterChangesReachAPlayingVoice) {
    AudioSource* s = MakeSource(Tone(4000, 2.0f));
    auto* lp = s->gameObject()->AddComponent<AudioLowPassFilter>();
    // 8 kHz is an octave above the tone, so the first render gives the nearly open level that the
    // later ones are compared with on the same voice.
    lp->SetCutoffFrequency(8000.0f);
    s->Play();
    std::vector<float> out = audio.Render(0.2f);
    double open = Rms(out, 0, 2400);
    lp->SetCutoffFrequency(500.0f);
    out = audio.Render(0.2f);
    EXPECT_LT(Db(Rms(out, 0, 2400) / open), -20.0);
    // An echo added while playing joins the chain.
    auto* echo = s->gameObject()->AddComponent<AudioEchoFilter>();
    echo->SetDelay(50.0f);
    // With the low-pass off the tone is back at full level. 50 ms is exactly 200 cycles of 4 kHz,
    // so the echo arrives in phase and adds to the dry sound instead of cancelling it.
    s->gameObject()->GetComponent<AudioLowPassFilter>()->SetEnabled(false);
    out = audio.Render(0.2f);
    EXPECT_GT(Rms(out, 0, 4800), open * 1.2);  // dry plus a full-level echo of a steady tone
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, ChorusTapIsADelayedCopy) {
    AudioSource* s = MakeSource(test::Impulse(0.5f));
    auto* chorus = s->gameObject()->AddComponent<AudioChorusFilter>();
    chorus->SetDryMix(0.0f);
    chorus->SetWetMix1(1.0f);
    chorus->SetWetMix2(0.0f);
    chorus->SetWetMix3(0.0f);
    // With no depth the delay does not sway, and with the dry sound and the other two taps at zero
    // the only peak left is the first tap, at a fixed place.
    chorus->SetDepth(0.0f);
    chorus->SetDelay(20.0f);
    s->Play();
    std::vector<float> out = audio.Render(0.1f);
    const test::LeftPeak peak = test::FindLeftPeak(out);
    EXPECT_NEAR(static_cast<double>(peak.frame), 960.0, 2.0);  // 20 ms at 48 kHz
    EXPECT_GT(peak.magnitude, 0.5f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, FilterCutoffHoldsWhateverTheClipRate) {
    // With Q 1 the low-pass passes its cutoff at full level and cuts two octaves up.
    for (int rate : {48000, 22050}) {
        struct Case {
            float hz;
            double lo, hi;  // dB
        };
        for (Case c : {Case{1000, -1.5, 1.5}, Case{4000, -60, -20}}) {
            AudioSource* s = MakeSource(Tone(c.hz, 1.0f, 1.0f, rate));
            auto* lp = s->gameObject()->AddComponent<AudioLowPassFilter>();
            lp->SetCutoffFrequency(1000.0f);
            lp->SetLowpassResonanceQ(1.0f);
            double db = Db(PlayAndMeasure(s) / std::sqrt(0.5));
            EXPECT_GT(db, c.lo) << rate << " Hz clip, " << c.hz << " Hz tone";
            EXPECT_LT(db, c.hi) << rate << " Hz clip, " << c.hz << " Hz tone";
            s->Stop();
        }
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, RemovedFiltersLeaveAPlayingVoice) {
    AudioSource* s = MakeSource(Tone(4000, 2.0f));
    auto* lp = s->gameObject()->AddComponent<AudioLowPassFilter>();
    lp->SetCutoffFrequency(500.0f);
    auto* distortion = s->gameObject()->AddComponent<AudioDistortionFilter>();
    // At level 0 the distortion passes the signal unchanged. It is there only to take a place in
    // the chain and be replaced while the voice plays.
    distortion->SetDistortionLevel(0.0f);
    s->Play();
    std::vector<float> out = audio.Render(0.2f);
    EXPECT_LT(Db(Rms(out, 0, 2400) / std::sqrt(0.5)), -20.0);
    // Both filters go, and a new one comes, with no render in between, so the playing voice sees
    // all the changes at once.
    Object::DestroyImmediate(lp);
    Object::DestroyImmediate(distortion);
    // A new filter of the same kind in place of the old one is taken for what it is.
    s->gameObject()->AddComponent<AudioDistortionFilter>()->SetDistortionLevel(0.0f);
    out = audio.Render(0.2f);
    EXPECT_NEAR(Rms(out, 0, 480), std::sqrt(0.5), 0.02);
    EXPECT_TRUE(s->isPlaying());
    // 0.2 + 0.2 s: the voice carried on from where it was, and rebuilding the chain did not
    // restart the clip.
    EXPECT_NEAR(s->time(), 0.4f, 0.011f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, ALowPassAfterDistortionTakesOffItsHarmonics) {
    // Distortion of a 1 kHz tone makes a 3 kHz harmonic; a 1.5 kHz low-pass
    // after it removes that, one before it cannot. With a high-pass after the
    // distortion too (the order the sound system adds them in), both filters
    // still act after it.
    auto third = [&](bool lowPassFirst, bool highPass) {
        AudioSource* s = MakeSource(Tone(1000, 1.0f, 0.8f));
        GameObject* go = s->gameObject();
        auto addLowPass = [&] { go->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(1500.0f); };
        // Components act in the order they are added, so calling addLowPass before or after the
        // distortion is what moves the low-pass in the chain.
        if (lowPassFirst) addLowPass();
        go->AddComponent<AudioDistortionFilter>()->SetDistortionLevel(0.9f);
        if (!lowPassFirst) addLowPass();
        if (highPass) go->AddComponent<AudioHighPassFilter>()->SetCutoffFrequency(100.0f);
        s->Play();
        std::vector<float> out = audio.Render(0.3f);
        s->Stop();
        // Measures only the 3 kHz part of the left channel, from 0.1 to 0.3 s. The 1 kHz tone
        // itself would swamp a plain RMS.
        return test::Amplitude(out, 0, 3000, 4800, 14400);
    };
    for (bool highPass : {false, true}) {
        const double before = third(true, highPass), after = third(false, highPass);
        // With the low-pass first, the harmonic must be clearly there. Without this check the
        // ratio below could compare two near-silent results.
        EXPECT_GT(before, 0.1) << highPass;
        EXPECT_LT(Db(after / before), -8.0) << highPass;  // about an octave of a 12 dB-per-octave slope
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// One script of plays, pauses and seeks; each step moves 10 ms on and records
// what the source reports.
std::vector<std::pair<bool, float>> Script(AudioSource* s, const std::function<void()>& step) {
    // At pitch 1.5 each 10 ms step moves the clip on by 15 ms. Twenty steps reach 0.3 s, twenty
    // more after the pause 0.6 s; the seek goes back to 0.1 s, and ten steps bring it to 0.25 s
    // before the listener pause. From step 70 the rest of a 0.9 s clip takes about 44 steps, so it
    // ends before step 120.
    std::vector<std::pair<bool, float>> seen;
    s->SetPitch(1.5f);
    s->Play();
    for (int i = 0; i < 120; ++i) {
        if (i == 20) s->Pause();
        if (i == 30) s->UnPause();
        if (i == 50) s->SetTime(0.1f);
        if (i == 60) AudioListener::SetPause(true);
        if (i == 70) AudioListener::SetPause(false);
        step();
        seen.emplace_back(s->isPlaying(), s->time());
    }
    return seen;
}

// Runs the same script against the silent output and the offline mix, and wants the same playing
// flag and time after each step. Each host lives in its own block, so the first is gone before the
// second starts.
TEST(SilentAndMixedClocks, ReportTheSame) {
    std::vector<std::pair<bool, float>> silent, mixed;
    {
        EngineTestHost host;
        AudioSource* s = test::MakeSource(test::Tone(440, 0.9f));
        silent = Script(s, [&] { host.Step(1, 0.01f); });
        ASSERT_EQ(AudioSystem::Output(), AudioOutput::Silent);
    }
    {
        test::OfflineAudio audio;
        ASSERT_TRUE(audio.ok);
        AudioSource* s = test::MakeSource(test::Tone(440, 0.9f));
        mixed = Script(s, [&] { audio.Render(0.01f); });
    }
    ASSERT_EQ(silent.size(), mixed.size());
    for (size_t i = 0; i < silent.size(); ++i) {
        EXPECT_EQ(silent[i].first, mixed[i].first) << "step " << i;
        // Both clocks must agree to 0.01 ms, far less than one 15 ms step, so a clock that ran a
        // step ahead or behind would show.
        EXPECT_NEAR(silent[i].second, mixed[i].second, 1e-5f) << "step " << i;
    }
    EXPECT_FALSE(silent.back().first) << "the clip has ended";
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, OurFilterInTheChainMatchesFAudios) {
    // Behind a distortion that changes nothing, with the send taken by a
    // high-pass, the low-pass runs as our own filter.
    auto level = [&](float hz, bool inChain) {
        AudioSource* s = MakeSource(Tone(hz, 1.0f));
        GameObject* go = s->gameObject();
        if (inChain) go->AddComponent<AudioDistortionFilter>()->SetDistortionLevel(0.0f);
        go->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(500.0f);
        // A 10 Hz high-pass hardly touches the tones tested. It is there only to take the send, so
        // any difference in level comes from the low-pass.
        if (inChain) go->AddComponent<AudioHighPassFilter>()->SetCutoffFrequency(10.0f);
        double rms = PlayAndMeasure(s);
        s->Stop();
        return rms;
    };
    // One tone below the cutoff, one on it and one three octaves above compare the two filters in
    // the pass band, at the corner and on the slope.
    for (float hz : {200.0f, 500.0f, 4000.0f})
        EXPECT_NEAR(Db(level(hz, true) / level(hz, false)), 0.0, 0.5) << hz;
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, PriorityDecidesWhoIsHeardWhenVoicesRunOut) {
    // The limit is static and would outlast this test, so it is kept here and put back on the last
    // line.
    const size_t limit = AudioSystem::MaxRealVoices();
    AudioSystem::SetMaxRealVoices(2);
    struct Voice {
        float hz;
        int32_t priority;
        AudioSource* source = nullptr;
    };
    // The lower number wins: with two voices for three sources, priorities 0 and 128 are heard and
    // 256 is not. Each source has its own frequency so it can be picked out of the mix.
    Voice voices[] = {{500, 256}, {1000, 0}, {2000, 128}};
    for (Voice& v : voices) {
        v.source = MakeSource(Tone(v.hz, 2.0f, 0.3f));
        v.source->SetPriority(v.priority);
        v.source->Play();
    }
    auto heard = [&](const std::vector<float>& out, float hz) { return test::Amplitude(out, 0, hz, 480, out.size() / 2) > 0.1; };
    std::vector<float> out = audio.Render(0.2f);
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 2u);
    EXPECT_FALSE(heard(out, 500));
    EXPECT_TRUE(heard(out, 1000));
    EXPECT_TRUE(heard(out, 2000));
    EXPECT_TRUE(voices[0].source->isPlaying()) << "a source without a voice plays on silently";
    voices[1].source->Stop();
    out = audio.Render(0.2f);
    EXPECT_TRUE(heard(out, 500));
    // The 500 Hz source was silent for the first 0.2 s, but its clock ran. Once it takes the freed
    // voice it sounds from where it would have been, and reads 0.4 s.
    EXPECT_NEAR(voices[0].source->time(), 0.4f, 0.011f);
    AudioSystem::SetMaxRealVoices(limit);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(Spatial, FiltersOnTheListenerProcessTheMixUnlessBypassed) {
    listener->gameObject()->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(500.0f);
    AudioSource* through = At({0, 0, 0});
    through->SetClip(Tone(4000, 2.0f));
    double filtered = PlayAndMeasure(through);
    through->Stop();
    AudioSource* bypass = At({0, 0, 0});
    bypass->SetClip(Tone(4000, 2.0f));
    bypass->SetBypassListenerEffects(true);
    double direct = PlayAndMeasure(bypass);
    bypass->Stop();
    // Checks the bypassed level against a full-scale sine before it is used as the reference for
    // the filtered ones.
    EXPECT_NEAR(direct, std::sqrt(0.5), 0.01);
    EXPECT_LT(Db(filtered / direct), -20.0);
    // Mixer groups pass through them too; taking the filter off opens the mix again.
    AudioMixer* mixer = AudioMixer::Create("Main");
    AudioSource* grouped = At({0, 0, 0});
    grouped->SetClip(Tone(4000, 2.0f));
    grouped->SetOutputAudioMixerGroup(mixer->AddGroup("SFX"));
    EXPECT_LT(Db(PlayAndMeasure(grouped) / direct), -20.0);
    // The grouped source is still playing when the listener's filter goes, and it is measured
    // again without being made anew.
    Object::DestroyImmediate(listener->gameObject()->GetComponent<AudioLowPassFilter>());
    EXPECT_NEAR(PlayAndMeasure(grouped), std::sqrt(0.5), 0.01);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(OfflineRender, ReverbDryLevelSetsTheDirectSound) {
    // The room's first reflections come after its delays; the first sample is the dry sound alone.
    struct Case {
        float dryLevel;  // millibels
        float first;
    };
    // Levels are in hundredths of a decibel: -602 is -6.02 dB, a gain of 0.5, and -10000 is -100
    // dB, which is zero within the tolerance.
    for (Case c : {Case{0, 1.0f}, Case{-602, 0.5f}, Case{-10000, 0.0f}}) {
        AudioSource* s = MakeSource(test::Impulse(0.5f));
        auto* reverb = s->gameObject()->AddComponent<AudioReverbFilter>();
        reverb->SetReverbPreset(AudioReverbPreset::Hallway);
        reverb->SetDryLevel(c.dryLevel);
        s->Play();
        std::vector<float> out = audio.Render(0.3f);
        // Sample 0 is the left side of the very first frame, where the impulse sits. Its height is
        // the dry gain itself.
        EXPECT_NEAR(out[0], c.first, 0.02f) << c.dryLevel;
        // The dry level must not turn the room down as well: even at -10000 there is energy
        // between 50 and 300 ms.
        EXPECT_GT(Rms(out, 0, 2400, 14400), 1e-4) << "the room still sounds at " << c.dryLevel;
        s->Stop();
    }
    AudioSource* off = MakeSource(test::Impulse(0.5f));
    off->gameObject()->AddComponent<AudioReverbFilter>()->SetReverbPreset(AudioReverbPreset::Off);
    off->Play();
    std::vector<float> out = audio.Render(0.3f);
    EXPECT_NEAR(out[0], 1.0f, 0.02f);
    EXPECT_LT(Rms(out, 0, 2400, 14400), 1e-6) << "Off leaves the sound dry";
}

}  // namespace
}  // namespace qm
