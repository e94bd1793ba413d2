/*
 * Runs springs and tweens frame by frame in an engine host and compares the driven values with
 * expected ones. The host has to run its load phases, since that is when the spring and tween
 * updates subscribe; after that a test creates a binding or tween and host.Step advances it. Other
 * cases cover pausing, inactive or destroyed targets and bad input, where one failing entry must
 * not stop the rest.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/SpringManager.h"
#include "framework/extensions/Tween.h"
#include "framework/math/Easing.h"

namespace qm {
namespace {

using test::MakeObject;
using Mode = SpringManager::TransformSpringMode;

// The registration phase runs: the hub's pump, the springs and the tweens subscribe.
EngineOptions WithLoadPhases() {
    EngineOptions o;
    o.runLoadPhases = true;
    return o;
}

struct SpringTest : ::testing::Test {
    EngineTestHost host{WithLoadPhases()};
    // The time scale is static state, so it is put back to 1 before the next test runs.
    void TearDown() override { Time::SetTimeScale(1.0f); }
};

TEST_F(SpringTest, ANewSpringHoldsThePropertyUntilItsTargetMoves) {
    Transform* t = MakeObject("ball")->transform();
    t->SetPosition(Vector3(1, 2, 3));
    auto spring = SpringManager::SpringPosition(t, 10, 1);
    host.Step(10);
    EXPECT_EQ(t->position(), Vector3(1, 2, 3));
    spring->SetTargetValue(Vector3(5, 2, 3));
    host.Step(120);
    EXPECT_NEAR(t->position().x, 5.0f, 0.01f);
}

TEST_F(SpringTest, RotationSpringsStartFromTheNormalisedEulerAngles) {
    Transform* t = MakeObject("turner")->transform();
    t->SetRotation(Quaternion::Euler(0, -90, 0));
    auto spring = SpringManager::SpringRotation(t, 10, 1);
    // A turn of -90 degrees about y is read back as 270, and the spring takes that as its start
    // value.
    EXPECT_NEAR(spring->CurrentValue().y, 270.0f, 1e-3f);
    spring->SetTargetValue(Vector3(0, 180, 0));
    host.Step(120);
    EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 180, 0)), 0.5f);
    // A local spring under a turned parent starts from the local angles.
    Transform* arm = MakeObject("arm")->transform();
    arm->SetRotation(Quaternion::Euler(0, 90, 0));
    Transform* hand = MakeObject("hand", arm)->transform();
    auto local = SpringManager::SpringLocalRotation(hand, 10, 1);
    // The hand's world rotation is 90 degrees about y but its local rotation is identity, so a
    // start near zero shows which of the two was read.
    EXPECT_LT(local->CurrentValue().magnitude(), 1e-3f);
    host.Step(10);
    EXPECT_LT(Quaternion::Angle(hand->localRotation(), Quaternion::identity), 0.01f) << "held";
}

// Bindings are made in the order a, b, c: then a is destroyed, b goes inactive and c keeps
// running. The order matters, because removing an early entry must not cost a later one its step.
TEST_F(SpringTest, InactiveBindingsFreezeAndDestroyedOnesDropWithoutStarvingOthers) {
    Transform* a = MakeObject("a")->transform();
    Transform* b = MakeObject("b")->transform();
    Transform* c = MakeObject("c")->transform();
    auto sa = SpringManager::SpringLocalScale(a, 5, 0.2f, Vector3::one, Vector3(3, 3, 3));
    auto sb = SpringManager::SpringLocalPosition(b, 5, 1, Vector3::zero, Vector3(4, 0, 0));
    auto sc = SpringManager::SpringLocalPosition(c, 5, 1, Vector3::zero, Vector3(0, 4, 0));
    host.Step(3);
    b->gameObject()->SetActive(false);
    const Vector3 frozen = sb->CurrentValue(), velocity = sb->Velocity();
    DestroyImmediate(a->gameObject());
    host.Step(30);
    EXPECT_EQ(sb->CurrentValue(), frozen);
    EXPECT_EQ(sb->Velocity(), velocity);
    EXPECT_GT(c->localPosition().y, 3.0f);  // stepped although the first binding went away
    // A binding to a destroyed transform would test false here, so the loop shows that a's entry
    // was removed.
    for (const auto& binding : SpringManager::Bindings()) EXPECT_TRUE(binding.Transform);
    b->gameObject()->SetActive(true);
    host.Step(180);
    EXPECT_NEAR(b->localPosition().x, 4.0f, 0.05f);
}

TEST_F(SpringTest, BadModeIsLoggedOnceAndDroppedWhileLaterBindingsRunOn) {
    Transform* bad = MakeObject("bad")->transform();
    Transform* good = MakeObject("good")->transform();
    // The cast makes a mode the spring manager does not handle. Binding it is accepted and the
    // failure comes when it is stepped, so the log capture can start afterwards. One entry after
    // 180 frames means the binding was dropped instead of failing again each frame.
    SpringManager::Bind(bad, std::make_shared<Spring3>(5.0f, 1.0f), Vector3::zero, Vector3::one,
                        static_cast<Mode>(9));
    SpringManager::SpringLocalPosition(good, 5, 1, Vector3::zero, Vector3(2, 0, 0));
    LogCapture log;
    host.Step(180);
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_NEAR(good->localPosition().x, 2.0f, 0.05f);
}

TEST_F(SpringTest, OneStepPerFrameAndIntegerFrameCounts) {
    Transform* t = MakeObject("t")->transform();
    auto spring = SpringManager::SpringLocalPosition(t, 5, 1, Vector3::zero, Vector3(1, 0, 0));
    // The same spring bound twice is stepped once per binding.
    SpringManager::SpringLocalPosition(t, spring);
    // Two bindings share one spring, so a single 0.02 s frame advances it twice. The reference has
    // the same constants and is stepped twice by hand to match.
    Spring3 reference(5.0f, 1.0f, Vector3::zero, Vector3(1, 0, 0));
    host.Step(1, 0.02f);
    reference.Step(0.02f);
    reference.Step(0.02f);
    EXPECT_NEAR(spring->CurrentValue().x, reference.CurrentValue().x, 1e-6f);
    for (const auto& b : SpringManager::Bindings()) {
        if (b.Transform.Get() == t) {
            EXPECT_EQ(b.LastUpdateFrame, Time::frameCount());
        }
    }
}

// ---- tweens -----------------------------------------------------------------------

struct TweenTest : ::testing::Test {
    EngineTestHost host{WithLoadPhases()};
    void TearDown() override { Time::SetTimeScale(1.0f); }
};

struct Box {
    float value = 0;
};

TEST_F(TweenTest, LinearTweenReachesItsTargetAndIsRemovedInTheFrameItCompletes) {
    auto box = std::make_shared<Box>();
    auto tween = FloatTween<std::shared_ptr<Box>>::Create(
        box, 10.0f, 2.0f, TweenMotion::Linear(), [](const std::shared_ptr<Box>& b) { return b->value; },
        [](const std::shared_ptr<Box>& b, const float& v) { b->value = v; });
    EXPECT_TRUE(tween->IsRunning());
    // Ten frames of 0.1 s make 1 s of the 2 s duration: proportion 0.5, value 5.
    host.Step(10, 0.1f);
    EXPECT_NEAR(box->value, 5.0f, 1e-4f);
    EXPECT_NEAR(tween->ProportionComplete(), 0.5f, 1e-5f);
    host.Step(9, 0.1f);
    EXPECT_TRUE(tween->IsRunning());
    // Nineteen frames reach 1.9 s. Two more are run because adding 0.1 repeatedly may land just
    // under 2; the overshoot is clamped, so value and elapsed time can be compared exactly.
    host.Step(2, 0.1f);
    EXPECT_EQ(box->value, 10.0f);
    EXPECT_FALSE(tween->IsRunning());
    EXPECT_EQ(tween->ElapsedTime(), 2.0f);
}

// A tween on unscaled time (only derived tweens choose it).
class UnscaledTween final : public TweenOf<std::shared_ptr<Box>, float> {
public:
    static std::shared_ptr<UnscaledTween> Create(std::shared_ptr<Box> box, float target, float duration) {
        // The constructor is private, so std::make_shared cannot reach it and the pointer wraps a
        // plain new. Start runs once the shared pointer owns the tween.
        std::shared_ptr<UnscaledTween> t(new UnscaledTween(std::move(box), target, duration));
        t->Start();
        return t;
    }

private:
    UnscaledTween(std::shared_ptr<Box> box, float target, float duration)
        : TweenOf(
              std::move(box), target, duration, TweenMotion::Linear(), [](const std::shared_ptr<Box>& b) { return b->value; },
              [](const std::shared_ptr<Box>& b, const float& v) { b->value = v; }) {
        _useUnscaledTime = true;
    }
    float Evaluate(const float& s, const float& g, float t, const TweenMotion& motion) const override {
        return motion.EvaluateFloat(s, g, t);
    }
};

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
    auto scaledBox = std::make_shared<Box>();
    auto scaled = FloatTween<std::shared_ptr<Box>>::Create(
        scaledBox, 10.0f, 2.0f, TweenMotion::Linear(), [](const std::shared_ptr<Box>& b) { return b->value; },
        [](const std::shared_ptr<Box>& b, const float& v) { b->value = v; });
    auto unscaled = UnscaledTween::Create(std::make_shared<Box>(), 10.0f, 2.0f);
    Time::SetTimeScale(0.5f);
    // At time scale 0.5 the ten 0.1 s frames count as 0.5 s for the scaled tween, a quarter of its
    // 2 s, hence 2.5 of 10. The unscaled tween counts the full 1 s.
    host.Step(10, 0.1f);
    EXPECT_NEAR(scaled->ElapsedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(scaledBox->value, 2.5f, 1e-3f);
    EXPECT_NEAR(unscaled->ElapsedTime(), 1.0f, 1e-4f);
}

TEST_F(TweenTest, TransformTweensFollowTheirTargetsAlongTheMotion) {
    Transform* t = MakeObject("mover")->transform();
    auto move = TweenExtensions::TweenPosition(t, Vector3(4, 0, 0), 1.0f, TweenMotion::Linear());
    auto grow = TweenExtensions::TweenScale(t, 3.0f, 1.0f, TweenMotion::Linear());
    host.Step(5, 0.1f);
    // Half way, the position going from 0 to 4 passes 2, and the scale going from 1 to 3 also
    // passes 2.
    EXPECT_NEAR(t->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(t->localScale().y, 2.0f, 1e-4f);
    host.Step(6, 0.1f);
    EXPECT_EQ(t->position(), Vector3(4, 0, 0));
    EXPECT_FALSE(move->IsRunning());
    EXPECT_FALSE(grow->IsRunning());
}

// A motion along one of the easing curves.
struct EasedMotion final : TweenMotion {
    EasingType type;
    explicit EasedMotion(EasingType t) : type(t) {}
    // This one float override also shapes the position tween in the next test, so vector
    // components are evaluated through it.
    float EvaluateFloat(float s, float g, float t) const override { return Easing::Ease(s, g, t, type); }
};

TEST_F(TweenTest, EasedMotionFollowsTheEasingCurve) {
    Transform* t = MakeObject("eased")->transform();
    auto tween = TweenExtensions::TweenPosition(t, Vector3(0, 8, 0), 1.0f,
                                                std::make_shared<EasedMotion>(EasingType::CubicIn));
    host.Step(5, 0.1f);
    EXPECT_NEAR(t->position().y, Easing::Ease(0.0f, 8.0f, 0.5f, EasingType::CubicIn), 1e-4f);
    // A cubic ease-in has covered 0.5 cubed, or 0.125, of the way by half time: 1 of 8, well under
    // the linear 4.
    EXPECT_LT(t->position().y, 4.0f);  // slow start
    host.Step(6, 0.1f);
    EXPECT_EQ(t->position().y, 8.0f);
}

TEST_F(TweenTest, SpringAndShakeEndAtTheStart) {
    Transform* t = MakeObject("shaker")->transform();
    t->SetPosition(Vector3(1, 1, 1));
    TweenExtensions::TweenPosition(t, Vector3(0.5f, 0.5f, 0.5f), 1.0f, TweenMotion::Shake(20, 0));
    Transform* s = MakeObject("springy")->transform();
    TweenExtensions::TweenScale(s, 2.0f, 1.0f, TweenMotion::Spring(12, 0.5f));
    host.Step(5, 0.1f);
    EXPECT_NE(t->position(), Vector3(1, 1, 1));
    host.Step(6, 0.1f);
    // The final value is the start value, not the target, and it is compared exactly, so a
    // leftover of the oscillation would fail.
    EXPECT_EQ(t->position(), Vector3(1, 1, 1));
    EXPECT_EQ(s->localScale(), Vector3::one);
}

TEST_F(TweenTest, PauseStartStopAndZeroDuration) {
    auto box = std::make_shared<Box>();
    auto get = [](const std::shared_ptr<Box>& b) { return b->value; };
    auto set = [](const std::shared_ptr<Box>& b, const float& v) { b->value = v; };
    auto tween = FloatTween<std::shared_ptr<Box>>::Create(box, 1.0f, 0.5f, TweenMotion::Linear(), get, set);
    tween->Pause();
    host.Step(20, 0.1f);
    EXPECT_EQ(tween->ElapsedTime(), 0.0f);
    EXPECT_TRUE(tween->IsRunning());  // kept while paused
    tween->SetPaused(false);
    host.Step(2, 0.1f);
    tween->Start();  // running: not reset
    EXPECT_NEAR(tween->ElapsedTime(), 0.2f, 1e-5f);
    tween->Stop();
    tween->Stop();
    EXPECT_FALSE(tween->IsRunning());
    tween->Start();
    // Start after Stop begins again at zero, unlike the Start above on a running tween, which kept
    // its 0.2 s.
    EXPECT_EQ(tween->ElapsedTime(), 0.0f);

    auto instant = std::make_shared<Box>();
    FloatTween<std::shared_ptr<Box>>::Create(instant, 7.0f, 0.0f, TweenMotion::Linear(), get, set);
    host.Step(1, 0.1f);
    EXPECT_EQ(instant->value, 7.0f);
}

TEST_F(TweenTest, DestroyedTargetIsLoggedOnceAndDroppedWhileOthersRunOn) {
    Transform* doomed = MakeObject("doomed")->transform();
    Transform* other = MakeObject("other")->transform();
    auto lost = TweenExtensions::TweenPosition(doomed, Vector3(9, 0, 0), 1.0f, TweenMotion::Linear());
    TweenExtensions::TweenPosition(other, Vector3(2, 0, 0), 1.0f, TweenMotion::Linear());
    // The target is gone before the first frame, while its tween was created ahead of the other
    // one. One exception over eleven frames shows that the tween was removed after failing.
    DestroyImmediate(doomed->gameObject());
    LogCapture log;
    host.Step(11, 0.1f);
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_FALSE(lost->IsRunning());
    EXPECT_EQ(other->position(), Vector3(2, 0, 0));
}

TEST(TweenMotionTest, DampingTable) {
    // Steepness 0 gives 0.5 at half time. Raising it pulls the curve down: 0.25 with 0.5 gives
    // 0.5, and at steepness 1 the result is 0 even at the start. At -1 it is still 1 at half time
    // and 0 at the end.
    const struct {
        float t, steepness, expected;
    } cases[] = {{0.5f, 0, 0.5f}, {0.25f, 0.5f, 0.5f}, {0.5f, 1, 0}, {0.0f, 1, 0}, {0.5f, -1, 1}, {1.0f, -1, 0}};
    for (const auto& c : cases) EXPECT_NEAR(TweenMotion::Damping(c.t, c.steepness), c.expected, 1e-6f);
}

}  // namespace
}  // namespace qm
