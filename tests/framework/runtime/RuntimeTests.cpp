/*
 * Tests the engine-wide callback lists of Runtime and the state kept beside them. Registering
 * makes a hidden object whose components raise the lists in the course of a frame, and subscribers
 * note their calls in the journal or count them. The lists are static and shared by the tests, so
 * what a test subscribes must be gone again afterwards: quitting empties them, and the tests that
 * subscribe without registering take their own callbacks out. Later tests cover quitting, the
 * platform checks and the record of the starting scene.
 */
#include <atomic>
#include <limits>
#include <thread>

#include "RuntimeTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "framework/runtime/Runtime.h"

namespace qm::runtime_test {

// Components that note their Update and LateUpdate, at a given order.
template <int32_t ORDER>
class OrderedNote : public ScriptBehaviour {
public:
    using QmBase = ScriptBehaviour;
    using QmSelf = OrderedNote;
    // Each ORDER has a Type of its own, built on the first call and kept, with the order in its
    // name. The plus sign turns the lambda into a plain function pointer.
    static const Type& StaticType() {
        static const Type& t = TypeBuilder<OrderedNote>::Build(+[](TypeBuilder<OrderedNote>& b) {
            b.Name("OrderedNote" + std::to_string(ORDER)).Namespace("RuntimeTests").ExecutionOrder(ORDER);
        });
        return t;
    }
    const Type& GetType() const override { return StaticType(); }
    void Update() override { Note(std::to_string(ORDER) + ":Update"); }
    void LateUpdate() override { Note(std::to_string(ORDER) + ":LateUpdate"); }
};

// The tests use LOWEST + 1 and HIGHEST - 1, the outermost orders short of the limits, and expect
// the Before and After lists to be raised outside even those.
constexpr int32_t LOWEST = std::numeric_limits<int32_t>::min();
constexpr int32_t HIGHEST = std::numeric_limits<int32_t>::max();

void NoteBefore() { Note("Before:Update"); }
void NoteUpdate() { Note("Update"); }
void NoteAfter() { Note("After:Update"); }
void NoteBeforeLate() { Note("Before:LateUpdate"); }
void NoteLate() { Note("LateUpdate"); }
void NoteAfterLate() { Note("After:LateUpdate"); }
void NoteFixed() { Note("FixedUpdate"); }

class RuntimeTest : public WorldTest {
protected:
    // Runs even when a test stops at a failed ASSERT, so a forced platform does not reach the next
    // one.
    void TearDown() override { Runtime::SetPlatformForTesting(std::nullopt); }
};

TEST_F(RuntimeTest, EachFrameRaisesTheListsAroundEveryOtherComponent) {
    Runtime::Register();
    GameObject* go = GameObject::Create("Ordered");
    // Added out of order, so the journal shows sorting by execution order and not by time of
    // adding.
    go->AddComponent<OrderedNote<10000>>();
    go->AddComponent<OrderedNote<0>>();
    go->AddComponent<OrderedNote<-1000>>();
    go->AddComponent<OrderedNote<LOWEST + 1>>();
    go->AddComponent<OrderedNote<HIGHEST - 1>>();
    Runtime::BeforeUpdateCallback.Subscribe(&NoteBefore);
    Runtime::UpdateCallback.Subscribe(&NoteUpdate);
    Runtime::AfterUpdateCallback.Subscribe(&NoteAfter);
    Runtime::BeforeLateUpdateCallback.Subscribe(&NoteBeforeLate);
    Runtime::LateUpdateCallback.Subscribe(&NoteLate);
    Runtime::AfterLateUpdateCallback.Subscribe(&NoteAfterLate);
    Step();
    const std::string low = std::to_string(LOWEST + 1), high = std::to_string(HIGHEST - 1);
    // The plain Update and LateUpdate lists come between orders -1000 and 0, so a component at 0
    // runs after their subscribers.
    const std::vector<std::string> expected = {
        "Before:Update", low + ":Update", "-1000:Update", "Update", "0:Update", "10000:Update", high + ":Update",
        "After:Update", "Before:LateUpdate", low + ":LateUpdate", "-1000:LateUpdate", "LateUpdate", "0:LateUpdate",
        "10000:LateUpdate", high + ":LateUpdate", "After:LateUpdate"};
    EXPECT_EQ(Journal(), expected);
    Journal().clear();
    Runtime::FixedUpdateCallback.Subscribe(&NoteFixed);
    // The first frame left 0.0167 s, too little for a fixed step of 0.02 s. With 0.05 s more there
    // is 0.0667 s, which gives three steps and leaves 0.0067 s.
    Step(1, 0.05f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "FixedUpdate"), 3) << "0.0667 s of game time hold three 0.02 s steps";
}

TEST_F(RuntimeTest, RegistrationMakesOneHiddenPersistentPumpWhateverTimesItRuns) {
    // Subscribed before the registration, because Awake and OnEnable are raised inside it and a
    // later subscriber would miss them. Start waits for the first frame.
    Runtime::AwakeCallback.Subscribe(+[] { Note("Awake"); });
    Runtime::OnEnableCallback.Subscribe(+[] { Note("OnEnable"); });
    Runtime::StartCallback.Subscribe(+[] { Note("Start"); });
    Runtime::UpdateCallback.Subscribe(&NoteUpdate);
    Runtime::Register();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake", "OnEnable"})) << "raised inside the registration";
    Runtime::Register();
    GameObject* pump = Runtime::PumpObject();
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->name(), "Runtime Update Pump");
    EXPECT_EQ(pump->hideFlags(), HideFlags::HideInHierarchy);
    EXPECT_EQ(pump->scene(), SceneManager::PersistentScene());
    EXPECT_EQ(pump->components().size(), 4u) << "the transform and the three pumps";
    Step(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}))
        << "a second registration raises nothing twice";
    SceneManager::CreateScene("Other");
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Other"));
    SceneManager::UnloadScene(SceneManager::GetSceneAt(0));
    Step();
    EXPECT_EQ(Runtime::PumpObject(), pump) << "the pump outlives the scenes";
}

TEST_F(RuntimeTest, TheRegistrationHookOfAStartedEngineMakesThePump) {
    // Nothing here calls Register: the load phases of this second world do it through a hook.
    EngineTestHost world(EngineOptions{.runLoadPhases = true});
    ASSERT_NE(Runtime::PumpObject(), nullptr);
    int pumps = 0;
    for (GameObject* g : SceneManager::PersistentScene().GetRootGameObjects()) pumps += g->name() == "Runtime Update Pump";
    EXPECT_EQ(pumps, 1);
}

TEST_F(RuntimeTest, SubscriptionsCountOncePerSubscriptionAndChangesDuringARaiseCountFromTheNext) {
    Runtime::Register();
    // Static because a lambda without captures cannot reach an ordinary local; it is set to 0
    // again for when the test runs more than once in a process.
    static int runs = 0;
    runs = 0;
    const Callback<> counted(+[] { ++runs; });
    Runtime::UpdateCallback.Subscribe(counted);
    Runtime::UpdateCallback.Subscribe(counted);
    Step();
    EXPECT_EQ(runs, 2);
    Runtime::UpdateCallback.Unsubscribe(counted);
    Step();
    EXPECT_EQ(runs, 3);
    Runtime::UpdateCallback.Unsubscribe(counted);
    // The call before removed the last copy; this one finds nothing and changes nothing.
    Runtime::UpdateCallback.Unsubscribe(counted);
    EXPECT_TRUE(Runtime::UpdateCallback.IsEmpty());

    // A subscriber that leaves and brings a new one in.
    static void (*later)() = +[] { Note("later"); };
    Runtime::UpdateCallback.Subscribe(+[] {
        Note("first");
        Runtime::UpdateCallback.Unsubscribe(Callback<>(+[] {}));  // not subscribed: no change
    });
    // A static pointer lets the callback name itself without a capture. It is read when the
    // callback runs, by which time it has been set.
    static void (*leaving)() = nullptr;
    leaving = +[] {
        Note("leaving");
        Runtime::UpdateCallback.Unsubscribe(leaving);
        Runtime::UpdateCallback.Subscribe(later);
    };
    Runtime::UpdateCallback.Subscribe(leaving);
    Runtime::UpdateCallback.Subscribe(+[] { Note("last"); });
    Step();
    // The raise goes by the list as it stood at the start: "last" is not skipped when its
    // neighbour leaves, and "later" waits for the next frame, at the end of the list.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "leaving", "last"}));
    Journal().clear();
    Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "last", "later"}));
}

TEST_F(RuntimeTest, EnsureSubscribedAddsAnEqualCallbackOnce) {
    int a = 0, b = 0;
    const auto bump = +[](void* target) { ++*static_cast<int*>(target); };
    EXPECT_TRUE(Runtime::UpdateCallback.EnsureSubscribed(Callback<>(bump, &a)));
    EXPECT_TRUE(Runtime::UpdateCallback.EnsureSubscribed(Callback<>(bump, &b)));
    // Callbacks are equal when function and target both match, so bump with &a is a repeat, while
    // bump with &b was not.
    EXPECT_FALSE(Runtime::UpdateCallback.EnsureSubscribed(Callback<>(bump, &a)));
    EXPECT_EQ(Runtime::UpdateCallback.Count(), 2u);
    Runtime::UpdateCallback.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // The targets are locals of this test, so the callbacks have to go before it ends.
    Runtime::UpdateCallback.Unsubscribe(Callback<>(bump, &a));
    Runtime::UpdateCallback.Unsubscribe(Callback<>(bump, &b));
    EXPECT_TRUE(Runtime::UpdateCallback.IsEmpty());
}

TEST_F(RuntimeTest, UnsubscribeRemovesTheLastEqualCallbackByFunctionAndTarget) {
    int a = 0, b = 0;
    const auto bump = +[](void* target) { ++*static_cast<int*>(target); };
    Runtime::UpdateCallback.Subscribe(Callback<>(bump, &a));
    Runtime::UpdateCallback.Subscribe(Callback<>(bump, &b));
    Runtime::UpdateCallback.Unsubscribe(Callback<>(bump, &a));
    Runtime::UpdateCallback.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    struct Counter {
        int n = 0;
        void Tick() { ++n; }
    } c1, c2;
    // Bind keeps the object as the target, so one method on two objects makes two different
    // callbacks.
    Runtime::UpdateCallback.Subscribe(Callback<>::Bind<&Counter::Tick>(&c1));
    Runtime::UpdateCallback.Subscribe(Callback<>::Bind<&Counter::Tick>(&c2));
    Runtime::UpdateCallback.Unsubscribe(Callback<>::Bind<&Counter::Tick>(&c2));
    Runtime::UpdateCallback.Raise();
    EXPECT_EQ(c1.n, 1);
    EXPECT_EQ(c2.n, 0);
    EXPECT_EQ(b, 2);
    // A null function or object is refused at once and not at a later raise.
    EXPECT_THROW(Runtime::UpdateCallback.Subscribe(Callback<>(static_cast<void (*)()>(nullptr))), ArgumentNullException);
    EXPECT_THROW(Callback<>::Bind<&Counter::Tick>(static_cast<Counter*>(nullptr)), ArgumentNullException);
    Runtime::UpdateCallback.Unsubscribe(Callback<>(bump, &b));
    Runtime::UpdateCallback.Unsubscribe(Callback<>::Bind<&Counter::Tick>(&c1));
    EXPECT_TRUE(Runtime::UpdateCallback.IsEmpty());
}

TEST_F(RuntimeTest, ASubscriberThatThrowsEndsThatRaiseOnlyAndTheListStays) {
    Runtime::Register();
    Runtime::UpdateCallback.Subscribe(+[] { Note("one"); });
    Runtime::UpdateCallback.Subscribe(+[] { throw std::runtime_error("subscriber failed"); });
    Runtime::UpdateCallback.Subscribe(+[] { Note("three"); });
    LogCapture log;
    Step(2);
    // The exception ends the raise before "three" in both frames, but it is caught and logged, so
    // the second frame still runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"one", "one"}));
    EXPECT_TRUE(log.Contains("subscriber failed"));
    EXPECT_EQ(Runtime::UpdateCallback.Count(), 3u);
}

TEST_F(RuntimeTest, SubscribingFromOtherThreadsWhileFramesRaiseLosesNothing) {
    Runtime::Register();
    static std::atomic<int> calls{0};
    calls = 0;
    constexpr int THREADS = 4, ROUNDS = 200;
    // The ints serve as distinct addresses, one per thread, so a thread removes its own callback
    // and not another's.
    std::vector<int> targets(THREADS);
    const auto count = +[](void*) { calls.fetch_add(1, std::memory_order_relaxed); };
    // Holds the workers at the start until all four exist, so that they compete with one another
    // and with the frames.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t)
        workers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            const Callback<> mine(count, &targets[static_cast<size_t>(t)]);
            // Two in and one out leaves one per round: 4 * 200 = 800 subscriptions at the end.
            for (int i = 0; i < ROUNDS; ++i) {
                Runtime::UpdateCallback.Subscribe(mine);
                Runtime::UpdateCallback.Subscribe(mine);
                Runtime::UpdateCallback.Unsubscribe(mine);
            }
        });
    go = true;
    for (int i = 0; i < 200; ++i) Step();
    for (auto& w : workers) w.join();
    EXPECT_EQ(Runtime::UpdateCallback.Count(), static_cast<size_t>(THREADS * ROUNDS));
    // Calls made while the workers ran depend on timing, so the count starts again and one quiet
    // frame must give 800.
    calls = 0;
    Step();
    EXPECT_EQ(calls.load(), THREADS * ROUNDS);
}

bool shuttingDown = false, listsEmpty = false;
size_t afterQuitCount = 0;
void WatchQuitting() {
    shuttingDown = Runtime::IsShuttingDown();
    listsEmpty = Runtime::UpdateCallback.IsEmpty() && Runtime::OnApplicationQuitCallback.IsEmpty();
    // Made after the lists were emptied, so nothing clears it later and the test takes it out by
    // hand at its end.
    Runtime::LateUpdateCallback.Subscribe(&NoteLate);
    afterQuitCount = Runtime::LateUpdateCallback.Count();
}

TEST_F(RuntimeTest, QuittingEmptiesEveryListAndMarksTheShutdown) {
    {
        EngineTestHost world(EngineOptions{.runLoadPhases = true});
        Engine::SetApplicationFocus(true);  // the focus outlives worlds
        Runtime::UpdateCallback.Subscribe(&NoteUpdate);
        Runtime::OnApplicationQuitCallback.Subscribe(+[] { Note("quit"); });
        Runtime::OnApplicationFocusCallback.Subscribe(+[](bool focus) { Note(focus ? "focus" : "blur"); });
        Runtime::OnApplicationPauseCallback.Subscribe(+[](bool paused) { Note(paused ? "pause" : "resume"); });
        // The three notes come before the frame's Update, and the pause does not keep the step
        // below from raising it. The focus ends switched on, as the setting carries over to later
        // worlds.
        Engine::SetApplicationFocus(false);
        Engine::SetApplicationPause(true);
        Engine::SetApplicationFocus(true);
        // Runs after the hub's own quitting handler.
        Application::quitting.Subscribe(&WatchQuitting);
        world.Step(1);
    }
    // The quitting event is static and outlives this world, so a handler left on it could run
    // again when the fixture's own host ends.
    Application::quitting.Unsubscribe(&WatchQuitting);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause", "focus", "Update", "quit"}));
    EXPECT_TRUE(shuttingDown);
    EXPECT_TRUE(listsEmpty);
    EXPECT_EQ(afterQuitCount, 1u) << "a subscription made after quitting stays";
    EXPECT_FALSE(Runtime::IsShuttingDown()) << "not playing any more";
    Runtime::LateUpdateCallback.Unsubscribe(&NoteLate);
}

TEST_F(RuntimeTest, PlatformPredicatesFollowThePlatformCodes) {
    struct Case {
        RuntimePlatform platform;
        // The trailing underscore is needed because some compilers define linux as a macro.
        bool windows, osx, linux_, android, ios, editor, webgl, standalone;
    };
    // Standalone means a desktop player: an editor has its system's flag but not standalone, and
    // the phones and WebGL have neither a desktop system nor standalone.
    const Case cases[] = {
        {RuntimePlatform::OSXEditor, false, true, false, false, false, true, false, false},
        {RuntimePlatform::OSXPlayer, false, true, false, false, false, false, false, true},
        {RuntimePlatform::WindowsPlayer, true, false, false, false, false, false, false, true},
        {RuntimePlatform::WindowsEditor, true, false, false, false, false, true, false, false},
        {RuntimePlatform::IPhonePlayer, false, false, false, false, true, false, false, false},
        {RuntimePlatform::Android, false, false, false, true, false, false, false, false},
        {RuntimePlatform::LinuxPlayer, false, false, true, false, false, false, false, true},
        {RuntimePlatform::LinuxEditor, false, false, true, false, false, true, false, false},
        {RuntimePlatform::WebGLPlayer, false, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Runtime::SetPlatformForTesting(c.platform);
        const int code = static_cast<int>(c.platform);
        EXPECT_EQ(Runtime::IsWindows(), c.windows) << code;
        EXPECT_EQ(Runtime::IsOSX(), c.osx) << code;
        EXPECT_EQ(Runtime::IsLinux(), c.linux_) << code;
        EXPECT_EQ(Runtime::IsAndroid(), c.android) << code;
        EXPECT_EQ(Runtime::IsIOS(), c.ios) << code;
        EXPECT_EQ(Runtime::IsEditor(), c.editor) << code;
        EXPECT_EQ(Runtime::IsWebGL(), c.webgl) << code;
        EXPECT_EQ(Runtime::IsStandalone(), c.standalone) << code;
        EXPECT_EQ(Runtime::IsMobile(), c.android || c.ios) << code;
    }
    Runtime::SetPlatformForTesting(std::nullopt);
    EXPECT_TRUE(Runtime::IsLinux() || Runtime::IsAndroid()) << "this build runs as the Linux player or as a phone";
    EXPECT_TRUE(Runtime::IsPlaying());
}

TEST_F(RuntimeTest, TheStartingSceneCountsUntilAnotherBecomesActive) {
    {
        EngineTestHost fresh;  // no registration in this world yet
        LogCapture log;
        // Before registration the answer is false and an error is logged, not thrown.
        EXPECT_FALSE(Runtime::StartedInThisSceneFromEditor());
        EXPECT_TRUE(log.Contains(LogType::Error, "Runtime is not initialized. Make sure Runtime is only accessed in Play Mode."));
        Runtime::SetPlatformForTesting(RuntimePlatform::LinuxEditor);
        // Registering under an editor platform records the active scene as the starting one. A
        // change of active scene clears the record, and going back does not restore it.
        Runtime::Register();
        EXPECT_TRUE(Runtime::StartedInThisSceneFromEditor());
        Scene first = SceneManager::GetActiveScene();
        Scene other = SceneManager::CreateScene("Other");
        SceneManager::SetActiveScene(other);
        EXPECT_FALSE(Runtime::StartedInThisSceneFromEditor());
        SceneManager::SetActiveScene(first);
        EXPECT_FALSE(Runtime::StartedInThisSceneFromEditor()) << "cleared for good";
        Runtime::SetPlatformForTesting(RuntimePlatform::LinuxPlayer);
        Runtime::Register();
        EXPECT_FALSE(Runtime::StartedInThisSceneFromEditor()) << "not in an editor";
    }
}

}  // namespace qm::runtime_test
