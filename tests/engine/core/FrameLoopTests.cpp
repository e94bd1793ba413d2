#include "CoreTestSupport.h"
#include "engine/core/Application.h"

namespace qm::core_test {

using FrameLoopTest = CoreTest;

template <int32_t ORDER>
Ordered<ORDER>* AddOrdered(GameObject* go, const std::string& label) {
    auto* c = go->AddComponent<Ordered<ORDER>>();
    c->label = label;
    return c;
}

TEST_F(FrameLoopTest, ExecutionOrderAcrossTheFullRangeWithCreationTies) {
    // Created out of order on purpose; ties at order 0 run in creation order.
    GameObject* go = GameObject::Create("Pumps");
    AddOrdered<INT32_MAX>(go, "late-pump");
    AddOrdered<0>(go, "game1");
    AddOrdered<10000>(go, "frame-pump");
    AddOrdered<0>(go, "update-pump");
    AddOrdered<-1000>(go, "phone");
    AddOrdered<INT32_MIN>(go, "early-pump");
    GameObject* other = GameObject::Create("Other");
    AddOrdered<0>(other, "game2");
    EngineHooks::animate.Subscribe([] { Journal().push_back("animate"); });
    auto token = EngineHooks::render.Subscribe([] { Journal().push_back("render"); });
    host.Step(1, 0.01f);
    EngineHooks::animate.Clear();
    EngineHooks::render.Unsubscribe(token);
    const std::vector<std::string> order{"early-pump", "phone", "game1", "update-pump", "game2", "frame-pump", "late-pump"};
    std::vector<std::string> expected;
    for (const auto& l : order) expected.push_back(l + ":Update");
    expected.push_back("animate");
    for (const auto& l : order) expected.push_back(l + ":LateUpdate");
    expected.push_back("render");
    EXPECT_EQ(Journal(), expected);
}

TEST_F(FrameLoopTest, FixedStepsPerFrameForGivenDeltasAndNoneAtTimeScaleZero) {
    struct Case {
        float timeScale;
        std::vector<float> deltas;
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {1.0f, {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
        {1.0f, {0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}},
        {1.0f, {0.05f, 0.05f}, {2, 3}},
        {2.0f, {0.02f, 0.03f}, {2, 3}},
        {0.0f, {0.1f, 0.1f}, {0, 0}},
        {1.0f, {1.0f}, {16}},  // capped by the largest frame step (1/3 s)
    };
    for (const Case& c : cases) {
        Restart();
        GameObject* go = GameObject::Create("Fixed");
        AddOrdered<0>(go, "f");
        int physics = 0;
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
    host.Step(1, 0.05f);
    Time::SetFixedDeltaTime(1.0f);  // no more fixed steps in this test
    host.Step(1, 0.01f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:FixedUpdate", "r:Update", "r:LateUpdate",
                                                   "r:Update", "r:LateUpdate"}));

    // Made during Update: its Start waits for the next frame, before its first Update.
    class Spawner : public MonoBehaviour {
    public:
        void Update() override {
            if (done) return;
            done = true;
            GameObject::Create("Late")->AddComponent<Recorder>()->label = "late";
        }
        bool done = false;
    };
    go->AddComponent<Spawner>();
    Journal().clear();
    host.Step(1, 0.01f);
    EXPECT_EQ(JournalOf("late:"), std::vector<std::string>{});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Update", "r:Awake", "r:OnEnable", "r:LateUpdate"}));
    host.Step(1, 0.01f);
    EXPECT_EQ(JournalOf("late:"), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(FrameLoopTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("Thrower");
    auto* bad = go->AddComponent<Recorder>();
    bad->label = "bad";
    bad->throwInUpdate = true;
    GameObject::Create("Fine")->AddComponent<Recorder>()->label = "fine";
    LogCapture log;
    host.Step(2, 0.01f);
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom in bad"));
    EXPECT_EQ(log.Entries()[0].context, static_cast<Object*>(bad));
    EXPECT_EQ(JournalOf("fine:Update").size(), 2u);
    EXPECT_EQ(JournalOf("bad:LateUpdate").size(), 2u);
}

TEST_F(FrameLoopTest, TimeFollowsScaledAndUnscaledDeltas) {
    Time::SetTimeScale(0.5f);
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
}

void RegistrationHook() { Journal().push_back("hook:registration:" + std::to_string(SceneManager::GetActiveScene().rootCount())); }
void BeforeSceneHook() { Journal().push_back("hook:before:" + SceneManager::GetActiveScene().name()); }
void AfterSceneHook() { Journal().push_back("hook:after:" + SceneManager::GetActiveScene().name()); }
QM_RUNTIME_INITIALIZE(AfterSceneLoad, AfterSceneHook)
QM_RUNTIME_INITIALIZE(SubsystemRegistration, RegistrationHook)
QM_RUNTIME_INITIALIZE(BeforeSceneLoad, BeforeSceneHook)

TEST(EngineRun, LoadPhasesFirstSceneFramesAndQuit) {
    Journal().clear();
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Boot", "Level"}; },
                                    [](const std::string& name, Scene) {
                                        Journal().push_back("build:" + name);
                                        class Quitter : public MonoBehaviour {
                                        public:
                                            void Update() override {
                                                if (Time::frameCount() == 3) Application::Quit(4);
                                            }
                                            void OnApplicationQuit() override { Journal().push_back("quit:" + gameObject()->name()); }
                                            void OnDestroy() override {
                                                // Creating objects during shutdown is safe; they are cleaned up.
                                                GameObject::Create("Straggler");
                                            }
                                        };
                                        GameObject::Create("Q")->AddComponent<Quitter>();
                                    }});
    auto quitToken = Application::quitting.Subscribe([] { Journal().push_back("quitting"); });
    EngineOptions options;
    options.firstSceneIndex = 1;
    options.fixedFrameDelta = 0.02f;
    options.maxFrames = 100;
    EXPECT_EQ(Engine::Run(options), 4);
    Application::quitting.Unsubscribe(quitToken);
    SceneManager::SetContentLoader({});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hook:registration:0", "hook:before:Untitled", "build:Level", "hook:after:Level",
                                                   "quit:Q", "quitting"}));
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_TRUE(Object::FindObjectsByType<GameObject>(true).empty());
    EXPECT_EQ(LoadPhases::Count(RuntimeInitializeLoadType::SubsystemRegistration), 1u);
}

}  // namespace qm::core_test

namespace qm::core_test {

class Listener : public MonoBehaviour {
    QM_OBJECT(Listener, MonoBehaviour)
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
    Engine::SetApplicationFocus(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"precull", "prerender", "postrender", "gui", "precull", "prerender", "postrender",
                                                   "gui", "pause:1", "pause:1", "focus:0", "focus:0"}));
    EXPECT_FALSE(Application::isFocused());
    Engine::SetApplicationFocus(true);
}

}  // namespace qm::core_test
