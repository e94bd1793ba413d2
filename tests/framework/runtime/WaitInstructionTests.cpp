/*
 * Steps frames of known length and checks when waits, timers and delayed calls finish and which
 * values they report on the way. Waits run inside a routine through WaitOn, which raises a flag
 * once the wait is over. Time scale separates the scaled clock from the real one: at 0 only
 * real-time waits move on. Expected frame numbers follow from duration divided by frame length,
 * with a spare frame where rounding could shift the end. Time scale is global, so tests that
 * change it set it back to 1.
 */
#include <cmath>

#include "RuntimeTestSupport.h"
#include "engine/math/Random.h"
#include "framework/runtime/ForSeconds.h"
#include "framework/runtime/InvokeExtensions.h"
#include "framework/runtime/Timer.h"

namespace qm::runtime_test {

using WaitInstructionTest = WorldTest;

// The shared pointer is taken by value, so the routine's frame keeps the wait alive while it is
// suspended.
Routine WaitOn(std::shared_ptr<CustomYieldInstruction> wait, bool* done) {
    co_yield wait;
    *done = true;
}

enum class Clock { Scaled, Real };

// One ForSeconds kind built from its three choices.
std::shared_ptr<CustomYieldInstruction> MakeWait(Clock clock, bool normalized, bool pausable, float duration,
                                                  std::vector<float>* seen, const bool* paused) {
    // Both lambdas copy the pointers, not the local parameters, so they stay valid after this
    // function returns. The vector and the flag behind them must outlive the wait.
    auto record = [seen](float v) { seen->push_back(v); };
    auto pause = [paused] { return *paused; };
    if (!pausable) {
        // The two branches make pointers to different classes, so one is converted to the base
        // pointer to give the conditional a common type. TimeAction picks the callback that
        // receives the time, as ForSeconds also accepts one without arguments.
        if (clock == Clock::Scaled)
            return normalized ? std::shared_ptr<CustomYieldInstruction>(std::make_shared<ForSecondsNormalized>(duration, record))
                              : std::make_shared<ForSeconds>(duration, ForSeconds::TimeAction(record));
        return normalized ? std::shared_ptr<CustomYieldInstruction>(std::make_shared<ForSecondsNormalizedRealTime>(duration, record))
                          : std::make_shared<ForSecondsRealTime>(duration, ForSeconds::TimeAction(record));
    }
    if (clock == Clock::Scaled)
        return normalized ? std::shared_ptr<CustomYieldInstruction>(std::make_shared<ForSecondsNormalizedPausable>(duration, record, pause))
                          : std::make_shared<ForSecondsPausable>(duration, ForSeconds::TimeAction(record), pause);
    return normalized ? std::shared_ptr<CustomYieldInstruction>(std::make_shared<ForSecondsNormalizedPausableRealTime>(duration, record, pause))
                      : std::make_shared<ForSecondsPausableRealTime>(duration, ForSeconds::TimeAction(record), pause);
}

TEST_F(WaitInstructionTest, ForSecondsFamilyOverClockNormalisationAndPause) {
    // Frames of 0.1 s; the wait lasts 0.3 s. With time scale 0.5 only the
    // real-time kinds keep the 0.1 s step. Two paused frames hold the time.
    struct Case {
        Clock clock;
        bool normalized;
        bool pausable;
    };
    std::vector<Case> cases;
    // Two options for each of three choices give eight cases.
    for (Clock clock : {Clock::Scaled, Clock::Real})
        for (bool normalized : {false, true})
            for (bool pausable : {false, true}) cases.push_back({clock, normalized, pausable});
    for (const Case& c : cases) {
        const std::string name = std::string(c.clock == Clock::Scaled ? "scaled" : "real") +
                                 (c.normalized ? " normalised" : "") + (c.pausable ? " pausable" : "");
        Time::SetTimeScale(0.5f);
        std::vector<float> seen;
        bool paused = false, done = false;
        NewHost()->StartCoroutine(WaitOn(MakeWait(c.clock, c.normalized, c.pausable, 0.3f, &seen, &paused), &done));
        ASSERT_EQ(seen.size(), 1u) << name << ": polled at the yield";
        EXPECT_EQ(seen[0], 0.0f) << name;
        if (c.pausable) {
            // The wait has been polled once with value 0. Two paused frames add two more calls,
            // making 3, and the value must not move.
            paused = true;
            Step(2, 0.1f);
            EXPECT_EQ(seen.size(), 3u) << name << ": the action still runs while paused";
            EXPECT_EQ(seen.back(), 0.0f) << name << ": with the same value";
            paused = false;
        }
        // At scale 0.5 a 0.1 s frame counts as 0.05 s on the scaled clock, so 0.3 s takes 6 frames
        // there and 3 in real time. Stopping one frame short first shows that the wait does not
        // end early.
        const float step = c.clock == Clock::Real ? 0.1f : 0.05f;
        const int framesToEnd = c.clock == Clock::Real ? 3 : 6;
        Step(framesToEnd - 1, 0.1f);
        EXPECT_FALSE(done) << name;
        Step(1, 0.1f);
        EXPECT_TRUE(done) << name;
        const float last = seen.back();
        EXPECT_NEAR(last, c.normalized ? 1.0f : 0.3f, 1e-5f) << name;
        // This picks the first value after time has moved. Index 0 is the poll at the yield, and a
        // pausable case has two paused entries after it. A normalised scaled wait reports 0.05 /
        // 0.3, about 0.167.
        const float second = seen[c.pausable ? 3 : 1];
        EXPECT_NEAR(second, c.normalized ? step / 0.3f : step, 1e-5f) << name;
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(WaitInstructionTest, ForSecondsEdgeCases) {
    std::vector<float> seen;
    // Dividing elapsed time by a zero duration would be 0 / 0, so the expected report is a plain
    // 1.
    ForSecondsNormalized zero(0.0f, [&](float v) { seen.push_back(v); });
    EXPECT_FALSE(zero.keepWaiting());
    EXPECT_EQ(seen, std::vector<float>{1.0f}) << "one call with 1, over at the first poll";

    int calls = 0;
    // The condition ends a 5 s wait at the first poll, yet the action has still run once.
    ForSecondsWhile stopsAtOnce(5.0f, [&] { ++calls; }, [] { return false; });
    EXPECT_FALSE(stopsAtOnce.keepWaiting());
    EXPECT_EQ(calls, 1);

    calls = 0;
    // Comparisons such as "elapsed >= duration" are false for NaN, so a wait relying on one to
    // finish would go on for ever.
    ForSeconds nan(std::nanf(""), [&] { ++calls; });
    EXPECT_FALSE(nan.keepWaiting()) << "a NaN duration never hangs a routine";

    // Unclamped seconds: 1 s at 60 frames a second ends at a value of at least 1.
    std::vector<float> values;
    bool done = false;
    NewHost()->StartCoroutine(WaitOn(std::make_shared<ForSeconds>(1.0f, ForSeconds::TimeAction([&](float v) { values.push_back(v); })), &done));
    Step(70);
    EXPECT_TRUE(done);
    EXPECT_NEAR(values[1], 1.0f / 60.0f, 1e-6f);
    EXPECT_GE(values.back(), 1.0f);
    // The value before the last is still under 1 s, so the wait ended on the first frame that
    // reached its duration.
    EXPECT_LT(values[values.size() - 2], 1.0f);
}

TEST_F(WaitInstructionTest, WaitForSecondsOrEndsOnTimeOrOnItsCondition) {
    bool broken = false, done = false;
    NewHost()->StartCoroutine(WaitOn(std::make_shared<WaitForSecondsOr>(1.0f, [&] { return broken; }), &done));
    // Ten frames of 1/60 s are far short of 1 s, so the end that follows can only come from the
    // condition.
    Step(10);
    EXPECT_FALSE(done);
    broken = true;
    Step();
    EXPECT_TRUE(done);

    done = false;
    int asked = 0;
    NewHost()->StartCoroutine(WaitOn(std::make_shared<WaitForSecondsOr>(0.5f, [&] { ++asked; return false; }), &done));
    // 0.5 s is 30 frames. The wait is still open after 29 and is checked again at 31, which leaves
    // a frame for rounding.
    Step(29);
    EXPECT_FALSE(done);
    Step(2);
    EXPECT_TRUE(done);
    // Once the wait is over its condition must not be asked again, so further frames leave the
    // count as it is.
    const int askedAtEnd = asked;
    Step(3);
    EXPECT_EQ(asked, askedAtEnd);

    Time::SetTimeScale(0.0f);
    done = false;
    NewHost()->StartCoroutine(WaitOn(std::make_shared<WaitForSecondsRealtimeOr>(0.2f, [] { return false; }), &done));
    Step(13);
    EXPECT_TRUE(done) << "real time runs while the game stands still";
    Time::SetTimeScale(1.0f);
}

TEST_F(WaitInstructionTest, TimerCountsDownAndRemembersItsFinishingFrame) {
    // The remaining time runs 0.5, 0.2, -0.1 and is not held at zero. Update keeps returning true
    // after the end, but the finishing frame is recorded only once; the step between updates makes
    // the frame numbers differ so that this shows. Elapsed time goes on to 0.9.
    Timer t(0.5f);
    EXPECT_FALSE(t.Update(0.3f));
    Step();
    EXPECT_TRUE(t.Update(0.3f));
    const int finished = Time::frameCount();
    EXPECT_EQ(t.FrameFinished(), finished);
    EXPECT_TRUE(t.HasFinishedThisFrame());
    EXPECT_NEAR(t.TimeRemaining(), -0.1f, 1e-6f);
    Step();
    EXPECT_TRUE(t.Update(0.3f));
    EXPECT_EQ(t.FrameFinished(), finished);
    EXPECT_FALSE(t.HasFinishedThisFrame());
    EXPECT_NEAR(t.TimeElapsed(), 0.9f, 1e-6f);
    t.Reset();
    EXPECT_FLOAT_EQ(t.TimeRemaining(), 0.5f);
    EXPECT_FLOAT_EQ(t.ProportionRemaining(), 1.0f);
    EXPECT_EQ(t.ToString(), "0.5");

    // A negative duration becomes 0, so the timer is finished before any update. No frame finished
    // it, hence -1.
    Timer negative(-2.0f);
    EXPECT_EQ(negative.Duration(), 0.0f);
    EXPECT_TRUE(negative.HasFinished());
    EXPECT_EQ(negative.FrameFinished(), -1);
    EXPECT_EQ(negative.ProportionElapsed(), 1.0f) << "a zero-length timer is wholly elapsed";
    EXPECT_EQ(negative.ProportionRemaining(), 0.0f);

    // Update() takes the last frame's scaled step, 1/60 s here.
    Timer stepped = Timer::FromFloat(0.04f);
    Step();
    EXPECT_FALSE(stepped.Update());
    EXPECT_FALSE(stepped.Update());
    EXPECT_TRUE(stepped.Update());
}

TEST_F(WaitInstructionTest, TimedInvocationsAtTheirTimes) {
    Host* host = NewHost();
    std::vector<int> repeatFrames;
    // 0.5 s at 0.05 s a frame is 10 frames, so 100 frames hold ten calls.
    MiscExtensions::InvokeRepeating(host, [&] { repeatFrames.push_back(Time::frameCount()); }, 0.5f, false, false);
    Step(100, 0.05f);
    EXPECT_EQ(repeatFrames, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100})) << "every 0.5 s, none at start";

    bool now = false;
    MiscExtensions::InvokeDelayed(host, 0.0f, [&] { now = true; });
    EXPECT_TRUE(now) << "a zero delay calls inside the start";
    bool soon = false;
    // However short, a delay above zero waits for the next frame instead of calling inside the
    // start.
    MiscExtensions::InvokeDelayed(host, 0.0001f, [&] { soon = true; });
    EXPECT_FALSE(soon);
    Step();
    EXPECT_TRUE(soon);

    std::vector<float> progress;
    int plain = 0;
    Step(1, 0.05f);  // the first step counts the frame it starts in
    MiscExtensions::InvokeFor(host, 0.1f, [&](float k) { progress.push_back(k); });
    MiscExtensions::InvokeFor(host, 0.1f, [&] { ++plain; });
    // The calls come at 0, 0.05 and 0.1 s. Five frames are more than needed, which shows that the
    // calls stop after reaching 1.
    Step(5, 0.05f);
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(plain, 3);

    // The condition already holds, so the action runs within the call and the returned handle has
    // ended.
    Coroutine when = MiscExtensions::InvokeWhen(host, [] { Note("when"); }, [] { return true; });
    EXPECT_EQ(Journal(), std::vector<std::string>{"when"});
    EXPECT_FALSE(when.IsRunning());
}

TEST_F(WaitInstructionTest, TimedInvocationsWithTheGameStopped) {
    Host* host = NewHost();
    Time::SetTimeScale(0.0f);
    bool unscaled = false, scaled = false, forEnded = false;
    int forCalls = 0;
    MiscExtensions::InvokeDelayedUnscaled(host, 0.2f, [&] { unscaled = true; });
    MiscExtensions::InvokeDelayed(host, 0.2f, [&] { scaled = true; });
    MiscExtensions::InvokeFor(host, 0.1f, [&](float k) {
        ++forCalls;
        forEnded = forEnded || k == 1.0f;
    });
    int randomCalls = 0;
    // A range with equal ends fixes the random delay at 0.1 s. The 30 frames below last 1.5 s of
    // real time, which gives 15 calls.
    MiscExtensions::InvokeRandomly(host, [&] { ++randomCalls; }, FloatRange(0.1f, 0.1f), true);
    Step(30, 0.05f);
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
    EXPECT_FALSE(forEnded) << "scaled elapsed time never grows";
    // One call comes at the start and one on each of the 30 frames, all with no progress.
    EXPECT_EQ(forCalls, 31);
    EXPECT_EQ(randomCalls, 15) << "every 0.1 s of real time, none at the start";
    // The scaled calls were held up, not lost: 20 frames add 1 s, enough for both to finish.
    Time::SetTimeScale(1.0f);
    Step(20, 0.05f);
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(forEnded);
}

TEST_F(WaitInstructionTest, RepeatingWithARandomFirstDelay) {
    ScopedRandomScript script;
    // The scripted value makes the first delay 0.25 * 2 s = 0.5 s, or 10 frames. Later calls are
    // 40 frames apart, at 50 and 90, and the next would fall at 130, beyond the 100 stepped.
    script.Value(0.25f);
    Host* host = NewHost();
    std::vector<int> frames;
    MiscExtensions::InvokeRepeating(host, [&] { frames.push_back(Time::frameCount()); }, 2.0f, true, false);
    Step(100, 0.05f);
    EXPECT_EQ(frames, (std::vector<int>{10, 50, 90})) << "first after 0.25 of 2 s, then every 2 s";
}

}  // namespace qm::runtime_test
