// Sources on the silent backend: properties, timing, pausing, the listener.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Debug.h"
#include "engine/core/Time.h"

namespace qm {
namespace {

using test::MakeSource;
using test::Tone;

// Googletest builds a new fixture for each test, so each one starts with its own engine host.
class SilentAudio : public ::testing::Test {
protected:
    EngineTestHost host;
    // Steps frames of dt until seconds have passed.
    void Run(float seconds, float dt = 0.1f) {
        // Rounded, not truncated: a quotient such as 0.3f / 0.1f may land just below a whole
        // number, and a cast alone would then lose a frame.
        int frames = static_cast<int>(std::lround(seconds / dt));
        host.Step(frames, dt);
    }
};

TEST_F(SilentAudio, TestsRunOnTheSilentBackend) { EXPECT_EQ(AudioSystem::Output(), AudioOutput::Silent); }

TEST_F(SilentAudio, PropertiesRoundTripAndClamp) {
    AudioSource* s = MakeSource(Tone(440, 1));
    // Pairs a setter with its getter through member pointers, so one loop can cover properties
    // that share the float signature.
    struct Case {
        const char* name;
        void (AudioSource::*set)(float);
        float (AudioSource::*get)() const;
        float in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"volume", &AudioSource::SetVolume, &AudioSource::volume, 0.25f, 0.25f},
        {"volume above 1", &AudioSource::SetVolume, &AudioSource::volume, 3.0f, 1.0f},
        {"volume below 0", &AudioSource::SetVolume, &AudioSource::volume, -1.0f, 0.0f},
        {"pitch", &AudioSource::SetPitch, &AudioSource::pitch, 2.5f, 2.5f},
        {"pitch 0", &AudioSource::SetPitch, &AudioSource::pitch, 0.0f, AudioSource::MIN_PITCH},
        {"pitch negative", &AudioSource::SetPitch, &AudioSource::pitch, -2.0f, AudioSource::MIN_PITCH},
        {"pan", &AudioSource::SetPanStereo, &AudioSource::panStereo, -0.5f, -0.5f},
        {"pan beyond", &AudioSource::SetPanStereo, &AudioSource::panStereo, 4.0f, 1.0f},
        {"spatial blend", &AudioSource::SetSpatialBlend, &AudioSource::spatialBlend, 0.3f, 0.3f},
        {"spatial blend beyond", &AudioSource::SetSpatialBlend, &AudioSource::spatialBlend, 2.0f, 1.0f},
        {"reverb zone mix", &AudioSource::SetReverbZoneMix, &AudioSource::reverbZoneMix, 0.5f, 0.5f},
        {"doppler", &AudioSource::SetDopplerLevel, &AudioSource::dopplerLevel, 2.0f, 2.0f},
        {"spread", &AudioSource::SetSpread, &AudioSource::spread, 90.0f, 90.0f},
        {"spread beyond", &AudioSource::SetSpread, &AudioSource::spread, 500.0f, 360.0f},
        {"min distance", &AudioSource::SetMinDistance, &AudioSource::minDistance, 2.0f, 2.0f},
        {"min distance negative", &AudioSource::SetMinDistance, &AudioSource::minDistance, -2.0f, 0.0f},
        {"max distance", &AudioSource::SetMaxDistance, &AudioSource::maxDistance, 40.0f, 40.0f},
        {"time", &AudioSource::SetTime, &AudioSource::time, 0.5f, 0.5f},
        {"time negative", &AudioSource::SetTime, &AudioSource::time, -1.0f, 0.0f},
    };
    // Each property is set to an ordinary or out-of-range value first and then to NaN. The NaN has
    // to leave the earlier result in place and log one warning.
    for (const Case& c : cases) {
        (s->*c.set)(c.in);
        EXPECT_FLOAT_EQ((s->*c.get)(), c.out) << c.name;
        // Starts after the first set, so only the NaN call is counted.
        LogCapture log;
        (s->*c.set)(nan);
        EXPECT_FLOAT_EQ((s->*c.get)(), c.out) << c.name << " after NaN";
        EXPECT_EQ(log.Count(LogType::Warning), 1u) << c.name;
    }
    // The latest time is the last sample's.
    s->SetTime(5.0f);
    // The tone has 1 s * 48000 = 48000 samples, numbered 0 to 47999. A seek to 5 s is held at the
    // last one, 47999 / 48000 = 0.99998 s, just short of the length.
    EXPECT_LT(s->time(), 1.0f);
    EXPECT_EQ(s->timeSamples(), 47999);
    s->SetTimeSamples(24000);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    s->SetPriority(300);
    EXPECT_EQ(s->priority(), 256);
}

// At pitch 2 the clip position moves twice as fast as the clock: 0.4 s of frames reach 0.8 s, and
// 0.1 s more reaches the end at 1.0 s. A finished source stops and its time returns to 0.
TEST_F(SilentAudio, ClipAtDoublePitchEndsAfterHalfItsLength) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->SetPitch(2.0f);
    s->Play();
    Run(0.4f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.8f, 1e-4f);
    Run(0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SilentAudio, LoopingContinuesPastTheEnd) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->SetLoop(true);
    s->Play();
    // 2.5 s through a 1 s clip wraps twice and leaves 0.5 s.
    Run(2.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
}

// The held source gains 0.2 s before the pause, nothing during it and 0.3 s after it, which makes
// 0.5 s. The other one ignores the pause and is at 0.2 + 0.5 = 0.7 s when the pause ends.
TEST_F(SilentAudio, ListenerPauseFreezesTimeButReportsPlaying) {
    AudioSource* held = MakeSource(Tone(440, 1.0f), "held");
    AudioSource* free = MakeSource(Tone(440, 1.0f), "free");
    free->SetIgnoreListenerPause(true);
    held->Play();
    free->Play();
    Run(0.2f);
    AudioListener::SetPause(true);
    Run(0.5f);
    // A pause of the listener leaves isPlaying true, unlike Pause on the source itself, which the
    // next test covers.
    EXPECT_TRUE(held->isPlaying());
    EXPECT_NEAR(held->time(), 0.2f, 1e-4f);
    EXPECT_NEAR(free->time(), 0.7f, 1e-4f);
    AudioListener::SetPause(false);
    Run(0.3f);
    EXPECT_NEAR(held->time(), 0.5f, 1e-4f);
}

// Of the 0.8 s of frames, the 0.3 s spent paused do not count: 0.3 + 0.2 = 0.5 s. UnPause carries
// on from the held position, while Play on a source that is already running starts over.
TEST_F(SilentAudio, PauseStopsTheClockAndIsNotPlaying) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->Play();
    Run(0.3f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Run(0.3f);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Run(0.2f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    s->Play();  // from the start again
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// The clip is 2 s long so that 1.5 + 0.2 = 1.7 s is still inside it. The later seek to 0.25 s
// takes effect without another Play.
TEST_F(SilentAudio, TimeSetWhileStoppedIsWherePlayStarts) {
    AudioSource* s = MakeSource(Tone(440, 2.0f));
    s->SetTime(1.5f);
    s->Play();
    Run(0.2f);
    EXPECT_NEAR(s->time(), 1.7f, 1e-4f);
    s->SetTime(0.25f);  // a seek while playing
    Run(0.1f);
    EXPECT_NEAR(s->time(), 0.35f, 1e-4f);
}

TEST_F(SilentAudio, PlayDelayedWaitsRealTime) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    Time::SetTimeScale(0.0f);  // game time stands still, sounds do not
    s->PlayDelayed(0.5f);
    // A source waiting for its delay already reports playing, though its time stays at 0.
    EXPECT_TRUE(s->isPlaying());
    Run(0.4f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // The frames now add up to 0.7 s, of which 0.5 s was delay, so 0.2 s of the clip has played.
    Run(0.3f);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    // The time scale is static, so it is put back here. The checks above are non-fatal, so this
    // line is reached even when one of them fails.
    Time::SetTimeScale(1.0f);
}

// Covers both ways to switch a source off, through the component and through its object. Either
// one rewinds it as well as stopping it.
TEST_F(SilentAudio, DisablingOrDeactivatingStops) {
    AudioSource* a = MakeSource(Tone(440, 1.0f), "a");
    AudioSource* b = MakeSource(Tone(440, 1.0f), "b");
    a->Play();
    b->Play();
    Run(0.2f);
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    // Switching back on does not resume. MakeSource has turned play on awake off, so it takes an
    // explicit Play to start again.
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(a->time(), 0.0f);
    EXPECT_FALSE(a->isPlaying());
    a->Play();
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(SilentAudio, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = GameObject::Create("auto");
    // The object is inactive while the component is added and given its clip, so the source first
    // becomes enabled with the clip in place. MakeSource would not do here, as it turns play on
    // awake off; the test relies on the default being on.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Tone(440, 1.0f));
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

// The source has no clip of its own, so only the one-shot can make it report playing. The 0.5 s
// sound is still running after 0.3 s and over after 0.6 s.
TEST_F(SilentAudio, OneShotsPlayOverTheClipAndCountAsPlaying) {
    AudioSource* s = MakeSource(nullptr);
    s->PlayOneShot(Tone(440, 0.5f), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    Run(0.3f);
    EXPECT_TRUE(s->isPlaying());
    Run(0.3f);
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudio, NoClipPlaysNothing) {
    AudioSource* s = MakeSource(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SilentAudio, ChangingTheClipStopsTheSource) {
    AudioSource* s = MakeSource(Tone(440, 1.0f));
    s->Play();
    Run(0.2f);
    // The new clip is not started in place of the old one; the source stays stopped at 0 until the
    // next Play.
    s->SetClip(Tone(220, 1.0f));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SilentAudio, FieldsAreRegistered) {
    const Type& t = AudioSource::StaticType();
    // Content files set fields by these names, so renaming one in the registration would break the
    // files that use it.
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatialBlend", "priority", "panStereo",
                          "reverbZoneMix", "dopplerLevel", "spread", "outputAudioMixerGroup", "rolloffMode",
                          "minDistance", "maxDistance", "mute", "bypassEffects", "bypassListenerEffects",
                          "bypassReverbZones", "ignoreListenerPause", "ignoreListenerVolume"}) {
        bool found = false;
        for (const FieldInfo& fi : t.Fields()) found = found || fi.name == f;
        EXPECT_TRUE(found) << f;
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The source has to advance by the real 0.1 + 1.0 = 1.1 s. If it followed the capped frame step,
// it would be at only about 0.43 s.
TEST(SilentAudioClock, FollowsRealTimeThroughLongFrames) {
    EngineTestHost host;
    AudioSource* s = test::MakeSource(test::Tone(440, 5.0f));
    s->Play();
    host.Step(1, 0.1f);
    host.Step(1, 1.0f);  // the frame step is capped at a third of a second; the device is not
    EXPECT_NEAR(s->time(), 1.1f, 1e-4f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(AudioFallback, NoOutputMeansSilentPlaybackThatStillRuns) {
    EngineTestHost host;
    // A driver name that does not exist makes opening the output fail, whatever hardware the
    // machine has.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    const bool started = AudioSystem::StartOfflineRender(48000);
    // Put back before any check runs, because the environment belongs to the whole process and
    // would carry over to later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(AudioSystem::Output(), AudioOutput::Silent);
    std::vector<float> out;
    // With no offline output there is nothing to render, and the call says so through its result.
    EXPECT_FALSE(AudioSystem::Render(0.1f, out));
    AudioSource* s = test::MakeSource(test::Tone(440, 1.0f));
    s->Play();
    // The failed start leaves the silent clock running: three frames of 0.1 s put the source at
    // 0.3 s.
    host.Step(3, 0.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace qm
