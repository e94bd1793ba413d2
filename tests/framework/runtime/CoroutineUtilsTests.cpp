/*
 * Drives the coroutine helpers in a world stepped by hand. A routine runs its first step inside
 * the start call and further steps with the frames, and the tests watch it through a counter, a
 * flag, the journal or the returned handle. They cover the shared holder object, waits on
 * conditions, frames, time and animations, restarting, and an action that throws.
 */
#include "RuntimeTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/SceneManager.h"
#include "framework/runtime/CoroutineUtils.h"

namespace qm::runtime_test {

// Stands in for the animation component: playing until told otherwise.
class FakeAnimation : public ScriptBehaviour {
    QM_LOCAL_OBJECT(FakeAnimation, ScriptBehaviour, "FakeAnimation")
    bool playing = true;
    bool isPlaying() const { return playing; }
};

using CoroutineUtilsTest = WorldTest;

// Counts before it yields, so the first count falls inside the start call. The loop has no end:
// the routine goes when it is stopped or its host is destroyed, and the int must live until then.
Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_yield nullptr;
    }
}

TEST_F(CoroutineUtilsTest, TheHostIsHiddenPersistentAndSurvivesSceneLoads) {
    int frames = 0;
    Coroutine handle = CoroutineUtils::StartCoroutine(CountFrames(&frames));
    EXPECT_EQ(frames, 1) << "the first step runs inside the start";
    auto* holder = CoroutineUtils::CoroutineHolder();
    EXPECT_EQ(holder->gameObject()->name(), "Coroutine Holder");
    EXPECT_EQ(holder->gameObject()->hideFlags(), HideFlags::HideInHierarchy);
    EXPECT_EQ(holder->gameObject()->scene(), SceneManager::PersistentScene());

    Scene next = SceneManager::CreateScene("Next");
    SceneManager::SetActiveScene(next);
    SceneManager::UnloadScene(SceneManager::GetSceneAt(0));
    Step(3);
    // One step came from the start call and three from the frames.
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(handle.IsRunning());
    CoroutineUtils::StopCoroutine(handle);
    Step();
    EXPECT_EQ(frames, 4);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(CoroutineUtilsTest, ADestroyedHostIsMadeAgainOnNextUse) {
    int frames = 0;
    CoroutineUtils::StartCoroutine(CountFrames(&frames));
    GameObject* old = CoroutineUtils::CoroutineHolder()->gameObject();
    const int oldId = old->GetInstanceID();
    Object::Destroy(old);
    Step();
    // Read after the step, since the old routine may still run once in the frame that carries out
    // the destruction.
    const int atDestroy = frames;
    CoroutineUtils::StartCoroutine(CoroutineUtils::OnNextFrame([] { Note("next"); }));
    EXPECT_NE(CoroutineUtils::CoroutineHolder()->gameObject()->GetInstanceID(), oldId);
    EXPECT_EQ(CoroutineUtils::CoroutineHolder()->gameObject()->name(), "Coroutine Holder");
    Step(2);
    EXPECT_EQ(frames, atDestroy) << "routines of the old host are gone";
    EXPECT_EQ(Journal(), std::vector<std::string>{"next"});
}

TEST_F(CoroutineUtilsTest, ConditionRoutinesTestAtTheirFirstStep) {
    Coroutine done = CoroutineUtils::StartCoroutine(CoroutineUtils::WhenTrue([] { return true; }, [] { Note("now"); }));
    EXPECT_EQ(Journal(), std::vector<std::string>{"now"}) << "inside the start call";
    EXPECT_FALSE(done.IsRunning());

    bool open = false;
    Coroutine until = CoroutineUtils::StartCoroutine(CoroutineUtils::WaitUntilTrue([&] { return open; }));
    Coroutine whileTrue = CoroutineUtils::StartCoroutine(CoroutineUtils::WaitWhileTrue([&] { return !open; }));
    Step(3);
    EXPECT_TRUE(until.IsRunning());
    EXPECT_TRUE(whileTrue.IsRunning());
    open = true;
    Step();
    EXPECT_FALSE(until.IsRunning());
    EXPECT_FALSE(whileTrue.IsRunning());
}

TEST_F(CoroutineUtilsTest, OnNextFrameRunsExactlyOneFrameLater) {
    const int startFrame = Time::frameCount();
    int calledAt = -1;
    CoroutineUtils::StartCoroutine(CoroutineUtils::OnNextFrame([&] { calledAt = Time::frameCount(); }));
    EXPECT_EQ(calledAt, -1);
    Step(3);
    // A second call would have overwritten the frame number, so this also shows that the action
    // ran once in the three steps.
    EXPECT_EQ(calledAt, startFrame + 1);
}

TEST_F(CoroutineUtilsTest, DelaysCountScaledOrRealTime) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        bool firedAfterHalfASecond;
    };
    const Case cases[] = {
        {"scaled", 1.0f, false, true},
        {"scaled, time stopped", 0.0f, false, false},
        {"unscaled, time stopped", 0.0f, true, true},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        bool fired = false;
        // The 30 steps of 1/60 s below make 0.5 s, enough for the 0.4 s delay if its clock runs.
        CoroutineUtils::InvokeDelayed([&] { fired = true; }, 0.4f, c.unscaled);
        Step(30);
        EXPECT_EQ(fired, c.firedAfterHalfASecond) << c.name;
        Time::SetTimeScale(1.0f);
        // The callback writes to a local of this loop pass, so it has to fire before the pass
        // ends; with the clock running again it does.
        Step(30);
        EXPECT_TRUE(fired) << c.name;
    }
    bool zero = false;
    CoroutineUtils::InvokeDelayed([&] { zero = true; }, 0.0f);
    EXPECT_FALSE(zero) << "never inside the call";
    Step();
    EXPECT_TRUE(zero);

    Time::SetTimeScale(0.0f);
    bool real = false;
    CoroutineUtils::StartCoroutine(CoroutineUtils::AfterRealSeconds(0.25f, [&] { real = true; }));
    // 0.25 s is 15 frames: 14 steps reach 0.233 s, and two more reach 0.267 s.
    Step(14);
    EXPECT_FALSE(real);
    Step(2);
    EXPECT_TRUE(real);
    bool now = false;
    CoroutineUtils::StartCoroutine(CoroutineUtils::AfterRealSeconds(0.0f, [&] { now = true; }));
    EXPECT_TRUE(now) << "no wait for zero seconds";
    Time::SetTimeScale(1.0f);
}

TEST_F(CoroutineUtilsTest, AnimationWaitsEndWhenTheAnimationStopsOrIsGone) {
    auto* anim = NewHost("Animated")->gameObject()->AddComponent<FakeAnimation>();
    CoroutineUtils::StartCoroutine(CoroutineUtils::AfterAnimation(Ref<FakeAnimation>(anim), [] { Note("stopped"); }));
    Step(2);
    EXPECT_TRUE(Journal().empty());
    anim->playing = false;
    Step();
    EXPECT_EQ(Journal(), std::vector<std::string>{"stopped"});

    auto* gone = NewHost("Gone")->gameObject()->AddComponent<FakeAnimation>();
    Ref<FakeAnimation> ref(gone);
    // The Ref was made while the component lived, so the wait gets one whose target is gone, not
    // one that was null from the start.
    Object::DestroyImmediate(gone);
    CoroutineUtils::StartCoroutine(CoroutineUtils::AfterAnimation(ref, [] { Note("gone"); }));
    EXPECT_EQ(Journal().back(), "gone") << "at once for a destroyed animation";
}

// The name is taken by value: the coroutine frame then owns a copy, where a reference would
// outlive the temporary string it came from.
Routine NoteEachFrame(std::string name) {
    for (;;) {
        Note(name);
        co_yield nullptr;
    }
}

TEST_F(CoroutineUtilsTest, RestartLeavesOnlyTheNewestRoutineRunning) {
    Host* host = NewHost();
    Coroutine slot;
    CoroutineUtils::RestartCoroutine(host, slot, NoteEachFrame("a"));
    CoroutineUtils::RestartCoroutine(host, slot, NoteEachFrame("b"));
    // Both routines noted once inside their start calls; clearing leaves what the frames add.
    Journal().clear();
    Step(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b", "b"}));
}

TEST_F(CoroutineUtilsTest, AnActionThatThrowsEndsItsRoutineAndIsLogged) {
    LogCapture log;
    Coroutine c = CoroutineUtils::StartCoroutine(
        CoroutineUtils::AfterSeconds(0.0f, [] { throw InvalidOperationException("action failed"); }));
    Step();
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(log.Contains("action failed"));
    // A routine cannot be rewound; running it again takes a new one.
    Routine r = CoroutineUtils::WaitUntilTrue([] { return true; });
    EXPECT_THROW(r.Reset(), NotSupportedException);
}

}  // namespace qm::runtime_test
