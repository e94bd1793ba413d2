// Behaviours of the waits, the timer, the callback lists and the state
// machine that callers lean on: normalised values never pass 1, the While
// kinds still end on time, an exact count-down records its frame, the last
// equal subscription goes, and a machine started twice runs once.
#include "RuntimeTestSupport.h"
#include "framework/runtime/Callback.h"
#include "framework/runtime/FSM.h"
#include "framework/runtime/ForSeconds.h"
#include "framework/runtime/Timer.h"

namespace qm::held_test {

enum class Lamp { Off, On };
QM_DECLARE_ENUM(Lamp)
QM_REGISTER_ENUM(Lamp) { e.Name("Lamp").Namespace("HeldTests").Value("Off", Lamp::Off).Value("On", Lamp::On); }

using runtime_test::Journal;
using runtime_test::Note;
using HeldRuntimeBehaviour = runtime_test::WorldTest;

// The coroutine writes through done after the wait ends, so the flag must outlive it; the tests
// keep it as a local and step the world before leaving its scope.
Routine WaitOn(std::shared_ptr<CustomYieldInstruction> wait, bool* done) {
    co_yield wait;
    *done = true;
}

TEST_F(HeldRuntimeBehaviour, NormalisedWaitsNeverPassOne) {
    // 0.25 s in frames of 0.1 s: the last poll is at 0.3 s elapsed.
    std::vector<float> seen;
    bool done = false;
    NewHost()->StartCoroutine(
        WaitOn(std::make_shared<ForSecondsNormalized>(0.25f, [&](float k) { seen.push_back(k); }), &done));
    Step(3, 0.1f);
    ASSERT_TRUE(done);
    // Four values from three steps: the wait is polled once at the start and once in each frame.
    // The elapsed times 0, 0.1, 0.2 and 0.3 s over 0.25 s give 0, 0.4, 0.8 and 1.2, the last of
    // which is clamped.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[2], 0.8f, 1e-5f);
    EXPECT_EQ(seen.back(), 1.0f) << "clamped to 1";
}

TEST_F(HeldRuntimeBehaviour, WhileKindsEndOnTimeWhileTheirConditionHolds) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<CustomYieldInstruction>()> make;
    };
    auto yes = [] { return true; };
    auto nothing = [] {};
    auto ignore = [](float) {};
    const Case cases[] = {
        {"ForSecondsWhile", [&] { return std::make_shared<ForSecondsWhile>(0.3f, nothing, yes); }},
        {"ForSecondsNormalizedWhile", [&] { return std::make_shared<ForSecondsNormalizedWhile>(0.3f, ignore, yes); }},
        {"ForSecondsRealTimeWhile", [&] { return std::make_shared<ForSecondsRealTimeWhile>(0.3f, nothing, yes); }},
        {"ForSecondsPausableWhile",
         [&] { return std::make_shared<ForSecondsPausableWhile>(0.3f, nothing, [] { return false; }, yes); }},
    };
    for (const Case& c : cases) {
        bool done = false;
        // The wait is built only here, just before its coroutine starts, and each case has its own
        // host and flag. After two frames 0.2 s of 0.3 s have gone; the third reaches the end
        // although the condition still says yes.
        NewHost()->StartCoroutine(WaitOn(c.make(), &done));
        Step(2, 0.1f);
        EXPECT_FALSE(done) << c.name;
        Step(1, 0.1f);
        EXPECT_TRUE(done) << c.name << ": over when the time is up";
    }
}

TEST_F(HeldRuntimeBehaviour, ATimerStepOfExactlyTheRemainingTimeRecordsItsFrame) {
    // A frame runs first, so the count compared below comes from a stepped frame.
    Step();
    Timer t(0.5f);
    // 0.5 - 0.5 leaves exactly 0, so a timer that looked only for a negative remainder would miss
    // this end.
    EXPECT_TRUE(t.Update(0.5f));
    EXPECT_EQ(t.FrameFinished(), Time::frameCount());
    EXPECT_TRUE(t.HasFinishedThisFrame());
}

// Plain functions rather than lambdas: their addresses can be compared, which Unsubscribe needs to
// find an equal subscription.
void NoteA() { Note("A"); }
void NoteB() { Note("B"); }

TEST_F(HeldRuntimeBehaviour, UnsubscribeTakesTheLastEqualSubscription) {
    CallbackList<> list;
    list.Subscribe(&NoteA);
    list.Subscribe(&NoteB);
    list.Subscribe(&NoteA);
    list.Unsubscribe(&NoteA);
    list.Raise();
    // The list was A, B, A. Dropping the first A would give B, A, and dropping both would give
    // only B.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HeldRuntimeBehaviour, StartingAMachineTwiceRunsOneUpdateAFrame) {
    runtime_test::Host* host = NewHost();
    int updates = 0;
    int enters = 0;
    FSM<Lamp> fsm(host, Lamp::Off, false, false);
    fsm.RegisterState(Lamp::Off, [&] { ++updates; }, [&] { ++enters; });
    fsm.Start(false);
    // Taken as a baseline, so the test does not depend on whether Start itself runs an update.
    const int afterStart = updates;
    fsm.Start(false);
    EXPECT_EQ(updates, afterStart) << "the second start does nothing";
    EXPECT_EQ(enters, 1);
    Step(3);
    // Three frames add three updates; a second running loop would add six.
    EXPECT_EQ(updates, afterStart + 3);
}

Routine Blink() {
    for (;;) {
        Note("blink");
        co_yield nullptr;
    }
}

TEST_F(HeldRuntimeBehaviour, PauseHoldsAStateUpdateRoutine) {
    runtime_test::Host* host = NewHost();
    FSM<Lamp> fsm(host, Lamp::On, false, false);
    // The state gets a factory, not a routine, as a finished or abandoned coroutine cannot be
    // rewound.
    fsm.RegisterState(Lamp::On, FSM<Lamp>::StateUpdateRoutine([] { return std::make_shared<Routine>(Blink()); }));
    fsm.Start(false);
    Step(2);
    // Shows that the routine did run, without which the empty journal below would prove nothing.
    ASSERT_FALSE(Journal().empty());
    fsm.Pause();
    Step();  // the step under way ends
    // Journal gives access to the shared log itself, so this drops the notes made up to the pause.
    Journal().clear();
    Step(3);
    EXPECT_TRUE(Journal().empty()) << "paused";
    fsm.UnPause();
    Step(2);
    EXPECT_FALSE(Journal().empty());
}

}  // namespace qm::held_test
