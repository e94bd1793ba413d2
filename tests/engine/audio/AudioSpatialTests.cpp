// Rolloff, pan and doppler arithmetic, and doppler heard as playback speed.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/core/Transform.h"

namespace qm {
namespace {

TEST(AudioSpatial, RolloffCurves) {
    // An empty curve. The linear and logarithmic modes ignore it, and the custom mode answers it
    // with full gain.
    const AnimationCurve none;
    const AnimationCurve halfway = AnimationCurve::Linear(0, 1, 1, 0);
    const AnimationCurve dips = AnimationCurve::Linear(0, 1, 1, -1);  // below 0 past half of max
    struct Case {
        AudioRolloffMode mode;
        float distance, min, max;
        const AnimationCurve* curve;
        float gain;
    };
    // Linear falls from 1 at min to 0 at max: at 5.5 it is (10 - 5.5) / (10 - 1) = 0.5.
    // Logarithmic is min / distance, so 1 / 4 = 0.25, and stops falling at max. Custom reads its
    // curve at distance / max and ignores min: for the dipping curve 2.5 / 10 gives 1 - 2 * 0.25 =
    // 0.5, while 8 / 10 gives -0.6, which is raised to 0.
    const Case cases[] = {
        {AudioRolloffMode::Linear, 0, 1, 10, &none, 1},
        {AudioRolloffMode::Linear, 1, 1, 10, &none, 1},
        {AudioRolloffMode::Linear, 5.5f, 1, 10, &none, 0.5f},
        {AudioRolloffMode::Linear, 10, 1, 10, &none, 0},
        {AudioRolloffMode::Linear, 11, 1, 10, &none, 0},
        {AudioRolloffMode::Linear, 3, 5, 5, &none, 1},  // min = max: a step
        {AudioRolloffMode::Linear, 6, 5, 5, &none, 0},
        {AudioRolloffMode::Logarithmic, 0.5f, 1, 500, &none, 1},
        {AudioRolloffMode::Logarithmic, 4, 1, 500, &none, 0.25f},
        {AudioRolloffMode::Logarithmic, 1000, 1, 500, &none, 1.0f / 500.0f},  // held beyond max
        {AudioRolloffMode::Custom, 5, 1, 10, &halfway, 0.5f},
        {AudioRolloffMode::Custom, 50, 1, 10, &halfway, 0},
        {AudioRolloffMode::Custom, 5, 1, 10, &none, 1},
        {AudioRolloffMode::Custom, 2.5f, 1, 10, &dips, 0.5f},
        {AudioRolloffMode::Custom, 8, 1, 10, &dips, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSpatial::Rolloff(c.mode, c.distance, c.min, c.max, *c.curve), c.gain, 1e-6f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    // A distance that is not a number gives silence, so no NaN gets into the mix.
    EXPECT_EQ(AudioSpatial::Rolloff(AudioRolloffMode::Linear, NAN, 1, 10, none), 0.0f);
}

// Panning lowers the far channel and leaves the near one at full level, so the centre is 1 on both
// sides and 0.5 to the right gives 0.5 on the left. A NaN pan counts as centred.
TEST(AudioSpatial, PanAndSpread) {
    EXPECT_FLOAT_EQ(AudioSpatial::Pan(0).left, 1.0f);
    EXPECT_FLOAT_EQ(AudioSpatial::Pan(0).right, 1.0f);
    EXPECT_FLOAT_EQ(AudioSpatial::Pan(-1).right, 0.0f);
    EXPECT_FLOAT_EQ(AudioSpatial::Pan(0.5f).left, 0.5f);
    EXPECT_FLOAT_EQ(AudioSpatial::Pan(NAN).left, 1.0f);
    const Quaternion facingBack = Quaternion::Euler(0, 180, 0);
    struct Case {
        Quaternion rotation;
        Vector3 source;
        float spread, pan;
    };
    // Pan is the sideways share of the direction to the source: for (5, 0, 5) it is 5 / sqrt(50) =
    // 0.7071. Spread scales it by 1 - spread / 180, so 180 degrees centres the sound and 360 swaps
    // the sides. The listener's rotation counts too: facing back, a source at +x is on the left.
    const Case cases[] = {
        {Quaternion::identity, {5, 0, 0}, 0, 1},
        {Quaternion::identity, {-5, 0, 0}, 0, -1},
        {Quaternion::identity, {0, 0, 5}, 0, 0},
        {Quaternion::identity, {0, 0, -5}, 0, 0},  // behind: centred, not flipped
        {facingBack, {5, 0, 0}, 0, -1},
        {Quaternion::identity, {5, 0, 0}, 180, 0},
        {Quaternion::identity, {5, 0, 0}, 360, -1},
        {Quaternion::identity, {5, 0, 5}, 0, static_cast<float>(std::sqrt(0.5))},
        {Quaternion::identity, {0, 0, 0}, 0, 0},  // at the listener
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSpatial::PanFromListener({0, 0, 0}, c.rotation, c.source, c.spread), c.pan, 1e-5f)
            << c.source.x << "," << c.source.z << " spread " << c.spread;
}

// A moving source changes the denominator, c / (c - v), and a moving listener the numerator, (c +
// v) / c. Only speed along the line between the two counts, and level 0 switches the effect off.
// The last check goes far beyond the speed of sound, where the plain formula no longer holds, and
// asks only for a finite result.
TEST(AudioSpatial, DopplerRaisesApproachingSounds) {
    const float c = AudioSpatial::SPEED_OF_SOUND;
    const Vector3 at{0, 0, 10}, listener{0, 0, 0};
    EXPECT_NEAR(AudioSpatial::Doppler(at, {0, 0, -34.3f}, listener, {}, 1), c / (c - 34.3f), 1e-5f);
    EXPECT_NEAR(AudioSpatial::Doppler(at, {0, 0, 34.3f}, listener, {}, 1), c / (c + 34.3f), 1e-5f);
    EXPECT_NEAR(AudioSpatial::Doppler(at, {0, 0, 0}, listener, {0, 0, 34.3f}, 1), (c + 34.3f) / c, 1e-5f);
    EXPECT_FLOAT_EQ(AudioSpatial::Doppler(at, {0, 0, -34.3f}, listener, {}, 0), 1.0f);
    EXPECT_FLOAT_EQ(AudioSpatial::Doppler(at, {10, 0, 0}, listener, {}, 1), 1.0f);  // across the line
    EXPECT_TRUE(std::isfinite(AudioSpatial::Doppler(at, {0, 0, -1e9f}, listener, {}, 5)));
}

TEST(AudioSpatial, ApproachingSourcePlaysFasterUnlessTwoDimensional) {
    EngineTestHost host;
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    // The two sources differ only in spatial blend, so a difference in their times comes from the
    // doppler effect.
    auto moving = [&](float blend) {
        AudioSource* s = test::MakeSource(test::Tone(440, 5.0f));
        s->SetSpatialBlend(blend);
        s->transform()->SetPosition({0, 0, 100});
        s->Play();
        return s;
    };
    AudioSource* spatial = moving(1.0f);
    AudioSource* flat = moving(0.0f);
    // 3.43 units per 0.1 s frame is 34.3 per second. Ten frames bring the sources from z = 100 to
    // 65.7, so they approach throughout and do not pass the listener. Each move comes before its
    // step, so the frame sees the new position.
    for (int i = 0; i < 10; ++i) {
        for (AudioSource* s : {spatial, flat}) s->transform()->SetPosition(s->transform()->position() + Vector3(0, 0, -3.43f));
        host.Step(1, 0.1f);
    }
    // The velocity is known from the second push, and plays from the third
    // frame on: the approach at 34.3 m/s plays 10% faster.
    const float c = AudioSpatial::SPEED_OF_SOUND;
    // Two frames at normal speed give 0.2 s; the other eight, 0.8 s, are stretched by the doppler
    // factor.
    EXPECT_NEAR(spatial->time(), 0.2f + 0.8f * c / (c - 34.3f), 0.002f);
    EXPECT_NEAR(flat->time(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace qm
