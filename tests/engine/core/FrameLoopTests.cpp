/*
 * Steps the engine by hand and compares the journal to pin down the order of a frame: starts,
 * fixed steps with physics, updates, animation, late updates, rendering. Other tests here run the
 * whole engine through Engine::Run, from load phases to shutdown, or exercise the stopwatch and
 * the event type alone. The engine hooks, the content loader and the frame rate settings are
 * global, so a test that changes them puts them back or unsubscribes before it ends.
 */
#include "CoreTestSupport.h"

#include <chrono>

#include "engine/core/Application.h"

namespace qm::core_test {

using FrameLoopTest = CoreTest;

template <int32_t ORDER>
Ordered<ORDER>* AddOrdered(GameObject* go, const std::string& label) {
    auto* c = go->AddComponent<Ordered<ORDER>>();
    c->label = label;
    return c;
}

// The game's frame: the hub's three pumps on one object, the phone runtime at
// -1000, the late frame pump at 10000 and ordinary components on both sides
// of the order-0 pump. Created out of order; ties run in creation order.
class FrameOrderTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // game1 is kept because the test toggles it later; update-pump and game2 share its order 0
        // and so must follow it in creation order.
        game1 = AddOrdered<0>(GameObject::Create("Game"), "game1");
        GameObject* pumps = GameObject::Create("Runtime Update Pump");
        AddOrdered<0>(pumps, "update-pump");
        AddOrdered<INT32_MIN>(pumps, "early-pump");
        AddOrdered<INT32_MAX>(pumps, "late-pump");
        AddOrdered<10000>(GameObject::Create("Frame"), "frame-pump");
        AddOrdered<-1000>(GameObject::Create("Phone"), "phone");
        AddOrdered<0>(GameObject::Create("Game"), "game2");
        // The tokens are kept for TearDown: the hooks outlive the fixture, and a handler left
        // behind would write into the journals of later tests.
        _animate = EngineHooks::animate.Subscribe([] { Journal().push_back("animate"); });
        _render = EngineHooks::render.Subscribe([] { Journal().push_back("render"); });
        _physics = EngineHooks::physicsStep.Subscribe([](float) { Journal().push_back("physics"); });
    }
    void TearDown() override {
        EngineHooks::animate.Unsubscribe(_animate);
        EngineHooks::render.Unsubscribe(_render);
        EngineHooks::physicsStep.Unsubscribe(_physics);
    }
    // One frame's journal: a fixed step (FixedUpdate, then physics) when fixed, Update, LateUpdate.
    std::vector<std::string> Expected(bool fixed) const {
        // Sorted by execution order. The three names in the middle have order 0 and stand in the
        // order in which SetUp creates them.
        const std::vector<std::string> order{"early-pump", "phone", "game1", "update-pump", "game2", "frame-pump", "late-pump"};
        std::vector<std::string> out;
        for (const char* pass : {"FixedUpdate", "Update", "LateUpdate"}) {
            if (pass == std::string("FixedUpdate") && !fixed) continue;
            for (const auto& l : order) out.push_back(l + ":" + pass);
            if (pass == std::string("FixedUpdate")) out.push_back("physics");
            if (pass == std::string("Update")) out.push_back("animate");
        }
        out.push_back("render");
        return out;
    }
    Ordered<0>* game1 = nullptr;

private:
    uint64_t _animate = 0, _render = 0, _physics = 0;
};

TEST_F(FrameOrderTest, ComponentsRunInExecutionOrderWithCreationTies) {
    // 0.02 s is exactly one fixed step, so the first frame holds 7 fixed updates, physics, 7
    // updates, animate, 7 late updates and render: 24 entries.
    host.Step(1, 0.02f);
    EXPECT_EQ(Journal(), Expected(true));
    // Re-enabling keeps a component's place among its ties.
    game1->SetEnabled(false);
    game1->SetEnabled(true);
    Journal().clear();
    // 0.01 s more brings the clock to 0.03, short of the next fixed step at 0.04, so this frame
    // has no FixedUpdate and no physics.
    host.Step(1, 0.01f);
    EXPECT_EQ(Journal(), Expected(false));
}

// Destroys its victim at once from Start, then joins the frame loop itself:
// the first behaviour to do so since the victim left it.
class StartKiller : public ScriptBehaviour {
    QM_OBJECT(StartKiller, ScriptBehaviour)
public:
    Ref<GameObject> victim;
    void Start() override {
        // DestroyImmediate takes effect while the loop is still running the starts, so the victim
        // must already be missing from this frame's updates.
        if (victim) DestroyImmediate(victim.Get());
    }
    void Update() override { Journal().push_back("killer:Update"); }
};
QM_REGISTER(StartKiller) { t.Name("StartKiller").Namespace("Tests"); }

// Update calls of one frame, in order.
std::vector<std::string> UpdatesOf(int frames, EngineTestHost& host) {
    Journal().clear();
    host.Step(frames, 0.01f);
    std::vector<std::string> out;
    // The colon in the suffix keeps LateUpdate and FixedUpdate entries out: "a:LateUpdate" ends in
    // "Update" but not in ":Update".
    for (const auto& e : Journal())
        if (e.ends_with(":Update")) out.push_back(e);
    return out;
}

TEST_F(FrameLoopTest, PassesCallTheRunningBehavioursAsOthersComeAndGo) {
    auto* a = AddOrdered<0>(GameObject::Create("A"), "a");
    auto* b = AddOrdered<0>(GameObject::Create("B"), "b");
    auto* c = AddOrdered<0>(GameObject::Create("C"), "c");
    EXPECT_EQ(UpdatesOf(1, host), (std::vector<std::string>{"a:Update", "b:Update", "c:Update"}));

    // The victim is set after AddComponent, in time because Start waits for the next frame. b
    // leaves in that Start, and the killer then takes its place by creation, between the disabled
    // c and d.
    GameObject::Create("Killer")->AddComponent<StartKiller>()->victim = b->gameObject();
    AddOrdered<0>(GameObject::Create("D"), "d");
    c->SetEnabled(false);
    EXPECT_EQ(UpdatesOf(1, host), (std::vector<std::string>{"a:Update", "killer:Update", "d:Update"}));

    c->SetEnabled(true);
    // Destroy is deferred, unlike DestroyImmediate above: a still updates in this frame, and c is
    // back in its old place ahead of the killer.
    Destroy(a->gameObject());
    EXPECT_EQ(UpdatesOf(1, host), (std::vector<std::string>{"a:Update", "c:Update", "killer:Update", "d:Update"}))
        << "a goes at the end of the frame";
    AddOrdered<0>(GameObject::Create("E"), "e");
    EXPECT_EQ(UpdatesOf(2, host), (std::vector<std::string>{"c:Update", "killer:Update", "d:Update", "e:Update", "c:Update",
                                                             "killer:Update", "d:Update", "e:Update"}));
}

TEST_F(FrameLoopTest, FixedStepsPerFrameForGivenDeltasAndNoneAtTimeScaleZero) {
    struct Case {
        float timeScale;
        std::vector<float> deltas;
        std::vector<int> stepsPerFrame;
    };
    // Time carries over between frames in steps of 0.02 s. Two frames of 0.05 give 2 steps with
    // 0.01 left, then 0.06 gives 3. At scale 2 a frame of 0.02 counts as 0.04 and gives 2 steps,
    // and the next of 0.03 counts as 0.06 and gives 3. One frame of 1.0 is cut to 1/3 s, which
    // holds 16 whole steps (0.32 s).
    const Case cases[] = {
        {1.0f, {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
        {1.0f, {0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}},
        {1.0f, {0.05f, 0.05f}, {2, 3}},
        {2.0f, {0.02f, 0.03f}, {2, 3}},
        {0.0f, {0.1f, 0.1f}, {0, 0}},
        {1.0f, {1.0f}, {16}},  // capped by the largest frame step (1/3 s)
    };
    for (const Case& c : cases) {
        // A new start per case, since leftover time from the one before would shift the step
        // counts.
        Restart();
        GameObject* go = GameObject::Create("Fixed");
        AddOrdered<0>(go, "f");
        int physics = 0;
        // Checks from within the step that Time reports the fixed delta there, whatever the
        // frame's own delta and scale are.
        auto token = EngineHooks::physicsStep.Subscribe([&](float dt) {
            EXPECT_FLOAT_EQ(dt, 0.02f);
            EXPECT_TRUE(Time::inFixedTimeStep());
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            ++physics;
        });
        Time::SetTimeScale(c.timeScale);
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            Journal().clear();
            physics = 0;
            host.Step(1, c.deltas[i]);
            EXPECT_EQ(static_cast<int>(JournalOf("f:FixedUpdate").size()), c.stepsPerFrame[i]) << "scale " << c.timeScale << " frame " << i;
            EXPECT_EQ(physics, c.stepsPerFrame[i]);
        }
        EngineHooks::physicsStep.Unsubscribe(token);
    }
}

TEST_F(FrameLoopTest, StartRunsBeforeTheFirstFixedStepAndUpdateAndOnlyOnce) {
    GameObject* go = GameObject::Create("S");
    go->AddComponent<Recorder>();
    Journal().clear();
    // 0.05 s gives two fixed steps, and the single Start must come before the first of them.
    host.Step(1, 0.05f);
    Time::SetFixedDeltaTime(1.0f);  // no more fixed steps in this test
    host.Step(1, 0.01f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:FixedUpdate", "r:Update", "r:LateUpdate",
                                                   "r:Update", "r:LateUpdate"}));

    // Made during Update: its Start waits for the next frame, before its first Update.
    class Spawner : public ScriptBehaviour {
        QM_LOCAL_OBJECT(Spawner, ScriptBehaviour, "FrameLoopSpawner")
        void Update() override {
            if (done) return;
            done = true;
            // The label changes after AddComponent has returned, so Awake and OnEnable are noted
            // under the default "r" and later callbacks under "late".
            GameObject::Create("Late")->AddComponent<Recorder>()->label = "late";
        }
        bool done = false;
    };
    go->AddComponent<Spawner>();
    Journal().clear();
    host.Step(1, 0.01f);
    EXPECT_EQ(JournalOf("late:"), std::vector<std::string>{});
    // The second and third entries come from the new object, still called "r"; the lack of "late:"
    // entries shows that it takes no part in the rest of this frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Update", "r:Awake", "r:OnEnable", "r:LateUpdate"}));
    host.Step(1, 0.01f);
    EXPECT_EQ(JournalOf("late:"), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(FrameLoopTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* callback;
        size_t exceptions;  // over two frames with one fixed step each
    };
    const Case cases[] = {{"Awake", 1}, {"OnEnable", 1}, {"Start", 1}, {"FixedUpdate", 2}, {"Update", 2}, {"LateUpdate", 2}};
    for (const Case& c : cases) {
        Restart();
        LogCapture log;
        GameObject* thrower = GameObject::Create("Thrower");
        thrower->SetActive(false);  // wakes once armed
        auto* bad = thrower->AddComponent<Recorder>();
        bad->label = "bad";
        bad->throwIn = c.callback;
        // Activation runs Awake and OnEnable here, so the label, throwIn and the log capture must
        // be in place already.
        thrower->SetActive(true);
        GameObject::Create("Fine")->AddComponent<Recorder>()->label = "fine";
        // Two frames of 0.02 s hold one fixed step each, so Awake, OnEnable and Start throw once
        // and the per-frame callbacks twice.
        host.Step(2, 0.02f);
        EXPECT_EQ(log.Count(LogType::Exception), c.exceptions) << c.callback;
        EXPECT_TRUE(log.Contains(LogType::Exception, std::string("boom in bad ") + c.callback)) << c.callback;
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ(log.Entries()[0].context, static_cast<Object*>(bad)) << c.callback;
        // The thrower keeps its other callbacks and the others are untouched.
        for (const char* each : {"FixedUpdate", "Update", "LateUpdate"}) {
            EXPECT_EQ(JournalOf(std::string("fine:") + each).size(), 2u) << c.callback << " " << each;
            // The count is 2 even for the callback that throws, because Note writes the entry
            // before throwing.
            EXPECT_EQ(JournalOf(std::string("bad:") + each).size(), 2u) << c.callback << " " << each;
        }
    }
}

TEST_F(FrameLoopTest, TimeFollowsScaledAndUnscaledDeltas) {
    Time::SetTimeScale(0.5f);
    // Four frames of 0.1 s at scale 0.5: 0.4 s of real time, 0.2 s of scaled time and ten fixed
    // steps of 0.02 s.
    host.Step(4, 0.1f);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::time(), 0.2f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.4f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 0.4, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), 0.2f, 1e-6);
    host.Step(1, 0.1f, 0.25f);  // explicit scaled delta
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    host.Step(1, 2.0f);  // capped
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 2.5, 1e-6) << "real time is not capped";
    EXPECT_THROW(Time::SetTimeScale(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(Time::SetFixedDeltaTime(0), ArgumentOutOfRangeException);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::fixedUnscaledDeltaTime(), 0.04f) << "the real interval of a fixed step at scale 0.5";

    // Level time restarts with each loaded scene; scaled time goes on.
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"L"}; }, [](const std::string&, Scene) {}});
    ASSERT_TRUE(SceneManager::LoadSceneNow("L", LoadSceneMode::Single));
    // LoadSceneNow has built the scene already, so the loader can be removed before the steps
    // below.
    SceneManager::SetContentLoader({});
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    host.Step(2, 0.1f);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1f, 1e-6);
    // Sum of the scaled deltas so far: four frames of 0.05, the explicit 0.25, half the capped 1/3
    // s, and two frames of 0.05 in the new scene; about 0.717 s.
    EXPECT_NEAR(Time::time(), 0.2f + 0.25f + Time::maximumDeltaTime() * 0.5f + 0.1f, 1e-6);
}

TEST(Stopwatch, CountsOnlyWhileRunning) {
    Stopwatch w;
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.ElapsedTicks(), 0);
    w.Start();
    // Spins until the clock has moved at least one tick, so that the comparisons below do not
    // depend on its resolution.
    while (w.ElapsedTicks() == 0) {
    }
    w.Stop();
    const int64_t first = w.ElapsedTicks();
    EXPECT_EQ(w.ElapsedTicks(), first) << "a stopped watch stands still";
    EXPECT_DOUBLE_EQ(w.ElapsedSeconds(), static_cast<double>(first) * 1e-9);
    w.Start();
    // The watch resumes from first instead of starting at 0, so it is enough to wait for a change.
    while (w.ElapsedTicks() == first) {
    }
    w.Stop();
    EXPECT_GT(w.ElapsedTicks(), first) << "runs add up";
    w.Reset();
    EXPECT_EQ(w.ElapsedTicks(), 0);
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(Stopwatch::StartNew().IsRunning());
}

// The registration hook makes a persistent object; it outlives the first scene load.
void RegistrationHook() {
    Journal().push_back("hook:registration:" + std::to_string(SceneManager::GetActiveScene().rootCount()));
    DontDestroyOnLoad(GameObject::Create("Registered"));
}
void BeforeSceneHook() { Journal().push_back("hook:before:" + SceneManager::GetActiveScene().name()); }
void AfterSceneHook() {
    Journal().push_back("hook:after:" + SceneManager::GetActiveScene().name() + (GameObject::Find("Registered") ? "+registered" : ""));
}
TEST(EngineRun, LoadPhasesFirstSceneFramesAndQuit) {
    // The hooks are added in a different order from the one expected below: the phase decides when
    // they run, not the order of adding. They stay registered after the run, as the count at the
    // end shows for the registration phase.
    LoadPhases::Add(RuntimeInitializeLoadType::AfterSceneLoad, &AfterSceneHook, "AfterSceneHook");
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &RegistrationHook, "RegistrationHook");
    LoadPhases::Add(RuntimeInitializeLoadType::BeforeSceneLoad, &BeforeSceneHook, "BeforeSceneHook");
    Journal().clear();
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Boot", "Level"}; },
                                    [](const std::string& name, Scene) {
                                        Journal().push_back("build:" + name);
                                        class Quitter : public ScriptBehaviour {
                                            QM_LOCAL_OBJECT(Quitter, ScriptBehaviour, "FrameLoopQuitter")
                                            void Update() override {
                                                // The third frame asks for the end, and 4 becomes
                                                // the return value of Engine::Run.
                                                if (Time::frameCount() == 3) Application::Quit(4);
                                            }
                                            void OnApplicationQuit() override { Journal().push_back("quit:" + gameObject()->name()); }
                                            void OnDestroy() override {
                                                // Creating objects during shutdown is safe; they are cleaned up.
                                                GameObject* g = GameObject::Create("Straggler");
                                                // Inactive while the label is set, so that Awake and
                                                // OnEnable are noted as "straggler" and not as "r".
                                                g->SetActive(false);
                                                g->AddComponent<Recorder>()->label = "straggler";
                                                g->SetActive(true);
                                            }
                                        };
                                        GameObject::Create("Q")->AddComponent<Quitter>();
                                    }});
    auto quitToken = Application::quitting.Subscribe([] { Journal().push_back("quitting"); });
    // Index 1 is Level, so Boot is not built. maxFrames bounds the run should Quit not end it.
    EXPECT_EQ(Engine::Run({.firstSceneIndex = 1, .fixedFrameDelta = 0.02f, .maxFrames = 100}), 4);
    Application::quitting.Unsubscribe(quitToken);
    SceneManager::SetContentLoader({});
    // The straggler comes into being during the destruction of Q, and shutdown must still disable
    // and destroy it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hook:registration:0", "hook:before:Untitled", "build:Level", "hook:after:Level+registered",
                                                   "quit:Q", "quitting", "straggler:Awake", "straggler:OnEnable",
                                                   "straggler:OnDisable", "straggler:OnDestroy"}));
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_TRUE(Object::FindObjectsByType<GameObject>(true).empty());
    EXPECT_EQ(LoadPhases::Count(RuntimeInitializeLoadType::SubsystemRegistration), 1u);
}

// Without vsync the pacer holds each frame to its slot after the one before;
// the first frame is drawn at once.
TEST(EngineRun, ThePacerWaitsBetweenFramesButNotBeforeTheFirst) {
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"L"}; }, [](const std::string&, Scene) {}});
    Application::SetVSyncCount(0);
    using Clock = std::chrono::steady_clock;
    struct Case {
        int fps, frames;
    };
    std::vector<double> seconds;
    // One frame at 1 fps must not wait its slot of 1 s. Three frames at 8 fps have two gaps of
    // 0.125 s, so at least 0.25 s, less 2 ms of tolerance.
    for (Case c : {Case{1, 1}, Case{8, 3}}) {
        Application::SetTargetFrameRate(c.fps);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Engine::Run({.runLoadPhases = false, .maxFrames = c.frames}), 0);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    Application::SetTargetFrameRate(-1);
    Application::SetVSyncCount(1);
    SceneManager::SetContentLoader({});
    EXPECT_LT(seconds[0], 0.9) << "a whole slot of 1 s waited before the first frame";
    EXPECT_GE(seconds[1], 2 / 8.0 - 0.002) << "two slots of 1/8 s between three frames";
}

TEST(EngineEvent, HandlersAreGuardedAndRemovedByToken) {
    EngineEvent<int> e;
    std::vector<int> seen;
    // Throws first, so the next handler is reached only if Invoke guards the handlers one by one.
    e.Subscribe([](int) { throw 17; });  // not a std::exception
    // A capturing lambda cannot be passed as a plain function, so it is removed by the token
    // returned here.
    uint64_t captured = e.Subscribe([&seen](int v) { seen.push_back(v); });
    e.Subscribe([](int v) { throw InvalidOperationException("bad " + std::to_string(v)); });
    LogCapture log;
    e.Invoke(3);
    EXPECT_EQ(seen, std::vector<int>{3});
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "bad 3"));
    // A null function matches no handler, not the capturing ones.
    e.Unsubscribe(static_cast<EngineEvent<int>::Function>(nullptr));
    EXPECT_EQ(e.Count(), 3u);
    e.Unsubscribe(captured);
    e.Invoke(4);
    EXPECT_EQ(seen, std::vector<int>{3});
}

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void Pump() { Calls().push_back("pump"); }
void Clocks() { Calls().push_back("clocks"); }
void Game() { Calls().push_back("game"); }

// Steps sharing a hook run by their place, whoever subscribed first, and a
// module that joins again (its set-up run twice) neither runs twice nor moves.
TEST(EngineEvent, PlacesOrderTheHandlersAndEnsureSubscribedJoinsOnce) {
    EngineEvent<> hook;
    Calls().clear();
    // Game takes the default place, which lies after -10 and -20 in the expected order. Lower
    // places run first, and equal ones in the order of joining, so "later game" comes last.
    hook.Subscribe(&Game);
    EXPECT_TRUE(hook.EnsureSubscribed(&Clocks, -10));
    EXPECT_TRUE(hook.EnsureSubscribed(&Pump, -20));
    hook.Subscribe([] { Calls().push_back("later game"); });
    EXPECT_FALSE(hook.EnsureSubscribed(&Pump, -20));
    // Called without a place, this leaves Clocks at -10, as the order checked below shows.
    EXPECT_FALSE(hook.EnsureSubscribed(&Clocks));
    EXPECT_FALSE(hook.EnsureSubscribed(&Game));
    EXPECT_EQ(hook.Count(), 4u);
    hook.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pump", "clocks", "game", "later game"}));
    // Removed, it can join again at its place.
    hook.Unsubscribe(&Pump);
    EXPECT_TRUE(hook.EnsureSubscribed(&Pump, -20));
    Calls().clear();
    hook.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pump", "clocks", "game", "later game"}));
}

}  // namespace qm::core_test

namespace qm::core_test {

class Listener : public ScriptBehaviour {
    QM_OBJECT(Listener, ScriptBehaviour)
    void OnApplicationFocus(bool f) override { Journal().push_back(std::string("focus:") + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { Journal().push_back(std::string("pause:") + (p ? "1" : "0")); }
    void OnGUI() override { Journal().push_back("gui"); }
    void OnPreCull() override { Journal().push_back("precull"); }
    void OnPreRender() override { Journal().push_back("prerender"); }
    void OnPostRender() override { Journal().push_back("postrender"); }
};
QM_REGISTER(Listener) { t.Name("Listener").Namespace("Tests"); }

TEST_F(FrameLoopTest, ApplicationAndCameraMessagesReachBehaviours) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Listener>();
    // Disabled, so it must get no OnGUI, yet the pause and focus messages reach it: that is why
    // they come in pairs below.
    GameObject::Create("Elsewhere")->AddComponent<Listener>()->SetEnabled(false);
    // Queued for Start and destroyed before it: the next frames must not touch it.
    GameObject* gone = GameObject::Create("Gone");
    gone->AddComponent<Recorder>();
    DestroyImmediate(gone);
    Journal().clear();
    EngineHooks::render.Subscribe([cam] {
        for (CameraEvent e : {CameraEvent::PreCull, CameraEvent::PreRender, CameraEvent::PostRender}) FrameLoop::SendCameraEvent(cam, e);
    });
    host.Step(2, 0.01f);
    EngineHooks::render.Clear();
    Engine::SetApplicationPause(true);
    Engine::SetApplicationFocus(false);
    // The same value a second time must send nothing: the journal has two focus entries, one per
    // listener.
    Engine::SetApplicationFocus(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"precull", "prerender", "postrender", "gui", "precull", "prerender", "postrender",
                                                   "gui", "pause:1", "pause:1", "focus:0", "focus:0"}));
    EXPECT_FALSE(Application::isFocused());
    // Focus is state of the engine, so it is given back for later tests.
    Engine::SetApplicationFocus(true);
}

}  // namespace qm::core_test
