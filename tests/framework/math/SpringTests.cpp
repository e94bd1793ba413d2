/*
 * Checks damped springs over floats and vectors against exact solutions of the spring equation.
 * Tests that step a spring first install a fixed frame clock, so results do not depend on real
 * time; Update then advances value and velocity together by the scaled or unscaled step. The last
 * test reaches the tuning fields through reflection on the shared base class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/reflect/Type.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/Spring.h"

namespace qm {
namespace {

using mathutils_internal::FrameClock;
using mathutils_internal::ScopedFrameClock;

// Gives the two step lengths separately, so a test can tell which one a spring has used.
FrameClock Step(float scaled, float unscaled) {
    FrameClock c;
    c.deltaTime = scaled;
    c.unscaledDeltaTime = unscaled;
    return c;
}

TEST(Spring, TuningIsKeptInRange) {
    struct Case {
        // Frequency is held at 0 or above and damping within 0 to 1, by the constructor and the
        // setters alike.
        float frequency, damping, expectedFrequency, expectedDamping;
    } const cases[] = {
        {-3, 0.5f, 0, 0.5f}, {10, 1.5f, 10, 1}, {10, -0.2f, 10, 0}, {2, 0.7f, 2, 0.7f},
    };
    for (const Case& c : cases) {
        const Spring s(c.frequency, c.damping);
        EXPECT_EQ(s.Frequency(), c.expectedFrequency);
        EXPECT_EQ(s.Damping(), c.expectedDamping);
        Spring3 t;
        t.SetFrequency(c.frequency);
        t.SetDamping(c.damping);
        EXPECT_EQ(t.Frequency(), c.expectedFrequency);
        EXPECT_EQ(t.Damping(), c.expectedDamping);
    }
    const Spring defaults;
    EXPECT_EQ(defaults.Frequency(), 10);
    EXPECT_EQ(defaults.Damping(), 0.5f);
    EXPECT_FALSE(defaults.UseUnscaledTime());
    EXPECT_EQ(defaults.CurrentValue(), 0);
}

TEST(Spring, CriticallyDampedStepMatchesTheClosedForm) {
    ScopedFrameClock clock(Step(0.1f, 0.0f));
    Spring s(10, 1, 0.0f, 1.0f);
    const float value = s.Update();
    // With damping 1 the value is 1 - (1 + w * t) * exp(-w * t). Here w * t = 10 * 0.1 = 1, which
    // gives 1 - 2/e. The velocity is w * w * t * exp(-w * t) = 10/e.
    EXPECT_NEAR(value, 1 - 2 * std::exp(-1.0f), 1e-5f);  // about 0.2642
    EXPECT_NEAR(s.Velocity(), 10 * std::exp(-1.0f), 1e-4f);  // about 3.679
    EXPECT_EQ(s.CurrentValue(), value);
}

TEST(Spring, ZeroFrequencyNeverMovesButKeepsItsVelocity) {
    ScopedFrameClock clock(Step(0.1f, 0.1f));
    // The frequency of -3 is clamped to 0, so there is no pull towards the target 9. The nudge is
    // stored as velocity, yet Update leaves the value at 4.
    Spring s(-3, 0.5f, 4.0f, 9.0f);
    s.Nudge(2.0f);
    EXPECT_EQ(s.Velocity(), 2.0f);
    EXPECT_EQ(s.Update(), 4.0f);
    EXPECT_EQ(s.Velocity(), 2.0f);
}

TEST(Spring, StartingValueIsAlsoTheTarget) {
    ScopedFrameClock clock(Step(0.1f, 0.0f));
    Spring s(10, 0.5f, 5.0f);
    EXPECT_EQ(s.TargetValue(), 5.0f);
    // Value and target are equal and the velocity is zero, so repeated steps must not drift; the
    // comparison is exact.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.Update(), 5.0f);
    }
}

TEST(Spring, ChoosesTheScaledOrUnscaledStep) {
    // Scaled time paused, real time running.
    ScopedFrameClock clock(Step(0.0f, 0.1f));
    Spring2 scaled(10, 1, Vector2(0, 0), Vector2(1, 2));
    Spring2 unscaled(10, 1, Vector2(0, 0), Vector2(1, 2), true);
    EXPECT_EQ(scaled.Update(), Vector2(0, 0));
    const Vector2 moved = unscaled.Update();
    // Components move independently and in proportion to their distance: y has twice as far to go
    // as x and covers twice as much in the same step.
    EXPECT_NEAR(moved.x, 1 - 2 * std::exp(-1.0f), 1e-5f);
    EXPECT_NEAR(moved.y, 2 * (1 - 2 * std::exp(-1.0f)), 1e-5f);
}

TEST(Spring, CopyStartsAtRest) {
    ScopedFrameClock clock(Step(0.05f, 0.0f));
    Spring3 s(8, 0.2f, Vector3(0, 0, 0), Vector3(1, 1, 1), true);
    // The nudge gives the source a nonzero velocity, without which the zero velocity of the copy
    // would prove nothing.
    s.Nudge(Vector3(1, 2, 3));
    const Spring3 copy(s);
    EXPECT_EQ(copy.Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(copy.CurrentValue(), s.CurrentValue());
    EXPECT_EQ(copy.TargetValue(), s.TargetValue());
    EXPECT_EQ(copy.Frequency(), 8);
    EXPECT_EQ(copy.Damping(), 0.2f);
    EXPECT_TRUE(copy.UseUnscaledTime());
}

TEST(Spring, UpdateWithATargetRetargetsBeforeStepping) {
    ScopedFrameClock clock(Step(0.1f, 0.0f));
    Spring3 s(10, 1);
    // The target must be stored before the step. Stepping first would aim at the old target and
    // leave z at 0.
    const Vector3 v = s.Update(Vector3(0, 0, 1));
    EXPECT_EQ(s.TargetValue(), Vector3(0, 0, 1));
    EXPECT_NEAR(v.z, 1 - 2 * std::exp(-1.0f), 1e-5f);
    EXPECT_EQ(v.x, 0.0f);
}

TEST(Spring, ResultDoesNotDependOnHowTimeIsCut) {
    Spring a(7, 0.3f, 0.0f, 1.0f);
    // Copying drops velocity, which is harmless here because the source has not moved yet.
    Spring b(a);
    {
        ScopedFrameClock clock(Step(0.2f, 0.0f));
        a.Update();
    }
    {
        // Four steps of 0.05 cover the same 0.2 as the single step above. An approximate
        // integrator such as Euler's would give different results for the two, so Update has to
        // use the exact solution.
        ScopedFrameClock clock(Step(0.05f, 0.0f));
        for (int i = 0; i < 4; ++i) {
            b.Update();
        }
    }
    EXPECT_NEAR(a.CurrentValue(), b.CurrentValue(), 1e-5f);
    EXPECT_NEAR(a.Velocity(), b.Velocity(), 1e-4f);
}

TEST(Spring, VirtualUpdateThroughTheBase) {
    ScopedFrameClock clock(Step(0.1f, 0.0f));
    Spring concrete(10, 1, 0.0f, 1.0f);
    SpringBase<float>& base = concrete;
    base.Nudge(1.0f);
    EXPECT_EQ(concrete.Velocity(), 1.0f);
    const float v = base.Update();
    // The starting velocity of 1 adds v * t * exp(-w * t) = 0.1/e to the result at rest, for about
    // 0.301 in total.
    EXPECT_NEAR(v, 1 - 2 * std::exp(-1.0f) + 0.1f * std::exp(-1.0f), 1e-5f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(Spring, TuningFieldsAreSerialisedOnTheBase) {
    struct Case {
        const Type& type;
        const char* name;
        const char* base;
    } const cases[] = {
        {TypeOf<Spring>(), "Spring", "SpringBase<float>"},
        {TypeOf<Spring2>(), "Spring2", "SpringBase<Vector2>"},
        {TypeOf<Spring3>(), "Spring3", "SpringBase<Vector3>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.Name(), c.name);
        ASSERT_NE(c.type.BaseType(), nullptr);
        EXPECT_EQ(c.type.BaseType()->Name(), c.base);
        EXPECT_TRUE(c.type.BaseType()->IsAbstract());
        const std::vector<const FieldInfo*> fields = c.type.AllFields();
        // The size is asserted first because the lines below index the list. Three fields in total
        // also means that the concrete spring types add none of their own.
        ASSERT_EQ(fields.size(), 3u) << c.name;
        EXPECT_EQ(fields[0]->name, "_frequency");
        EXPECT_EQ(fields[1]->name, "_damping");
        EXPECT_EQ(fields[2]->name, "_useUnscaledTime");
    }
    Spring3 s;
    // The field belongs to the base type, so the object pointer must be converted to that base
    // before the field is looked up in it.
    void* base = TypeOf<Spring3>().Upcast(&s, TypeOf<Spring3>().BaseType());
    TypeOf<Spring3>().BaseType()->GetField("_damping")->Ref<float>(base) = 0.9f;
    EXPECT_EQ(s.Damping(), 0.9f);
}

}  // namespace
}  // namespace qm
