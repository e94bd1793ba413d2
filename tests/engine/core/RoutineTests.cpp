#include "CoreTestSupport.h"
#include "engine/core/Exceptions.h"

namespace qm::core_test {

using RoutineTest = CoreTest;

Routine Steps(std::string name, YieldValue (*wait)(), int count) {
    for (int i = 0; i < count; ++i) {
        Journal().push_back(name + ":" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
        YieldValue w = wait();
        switch (w.kind) {
            case YieldKind::WaitForSeconds: co_yield WaitForSeconds{w.seconds}; break;
            case YieldKind::WaitForSecondsRealtime: co_yield WaitForSecondsRealtime{w.seconds}; break;
            case YieldKind::WaitForFixedUpdate: co_yield WaitForFixedUpdate{}; break;
            case YieldKind::WaitForEndOfFrame: co_yield WaitForEndOfFrame{}; break;
            default: co_yield nullptr; break;
        }
    }
    Journal().push_back(name + ":end@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, EachYieldKindResumesAtItsPoint) {
    struct Case {
        const char* name;
        YieldValue (*wait)();
        float timeScale;
        std::vector<std::string> expected;  // frames of 0.1 s (real), 5 frames
    };
    const Case cases[] = {
        {"null", [] { return YieldValue{}; }, 1.0f, {"null:0@0", "null:1@1", "null:end@2"}},
        {"secs", [] { return YieldValue::Of(YieldKind::WaitForSeconds, 0.25f); }, 1.0f, {"secs:0@0", "secs:1@3", "secs:end@6"}},
        {"secs-half", [] { return YieldValue::Of(YieldKind::WaitForSeconds, 0.1f); }, 0.5f, {"secs-half:0@0", "secs-half:1@2", "secs-half:end@4"}},
        {"real", [] { return YieldValue::Of(YieldKind::WaitForSecondsRealtime, 0.15f); }, 0.0f, {"real:0@0", "real:1@2", "real:end@4"}},
        {"fixed", [] { return YieldValue::Of(YieldKind::WaitForFixedUpdate); }, 1.0f, {"fixed:0@0", "fixed:1@1", "fixed:end@1"}},
        {"eof", [] { return YieldValue::Of(YieldKind::WaitForEndOfFrame); }, 1.0f, {"eof:0@0", "eof:1@1", "eof:end@2"}},
    };
    for (const Case& c : cases) {
        Restart();
        Time::SetTimeScale(c.timeScale);
        auto* r = GameObject::Create("Host")->AddComponent<Plain>();
        Journal().clear();
        Coroutine handle = r->StartCoroutine(Steps(c.name, c.wait, 2));
        EXPECT_EQ(Journal().size(), 1u) << c.name << ": the first step runs inside the start call";
        host.Step(6, 0.1f);
        EXPECT_EQ(Journal(), c.expected) << c.name;
        EXPECT_FALSE(handle.IsRunning()) << c.name;
    }
}

class CountingWait : public CustomYieldInstruction {
public:
    explicit CountingWait(int n, int* polls) : _left(n), _polls(polls) {}
    bool keepWaiting() override {
        ++*_polls;
        return _left-- > 0;
    }

private:
    int _left;
    int* _polls;
};

Routine WaitCustom(int n, int* polls) {
    Journal().push_back("custom:start@" + std::to_string(Time::frameCount()));
    co_yield CountingWait(n, polls);
    Journal().push_back("custom:end@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, CustomInstructionIsPolledAtTheYieldThenOncePerFrame) {
    auto* r = GameObject::Create("Host")->AddComponent<Plain>();
    int polls = 0;
    r->StartCoroutine(WaitCustom(0, &polls));
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(Journal().back(), "custom:end@0") << "done at the yield: no frame lost";
    polls = 0;
    r->StartCoroutine(WaitCustom(2, &polls));
    host.Step(1);
    EXPECT_EQ(polls, 2);
    host.Step(3);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Journal().back(), "custom:end@2");
}

Routine Child(std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        Journal().push_back(name + ":tick@" + std::to_string(Time::frameCount()));
        co_yield nullptr;
    }
    Journal().push_back(name + ":done@" + std::to_string(Time::frameCount()));
}

Routine Parent(Coroutine other) {
    Journal().push_back("parent:start");
    co_yield Child("nested", 2);
    Journal().push_back("parent:after-nested@" + std::to_string(Time::frameCount()));
    co_yield Child("instant", 0);
    Journal().push_back("parent:after-instant@" + std::to_string(Time::frameCount()));
    co_yield other;
    Journal().push_back("parent:after-await@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, NestedAndAwaitedRoutinesResumeTheirParentWhenTheyEnd) {
    auto* r = GameObject::Create("Host")->AddComponent<Plain>();
    Coroutine other = r->StartCoroutine(Child("other", 4));
    Journal().clear();
    Coroutine parent = r->StartCoroutine(Parent(other));
    host.Step(6);
    EXPECT_EQ(JournalOf("parent:"), (std::vector<std::string>{"parent:start", "parent:after-nested@2", "parent:after-instant@2",
                                                             "parent:after-await@4"}));
    EXPECT_EQ(JournalOf("other:done"), (std::vector<std::string>{"other:done@4"}));
    EXPECT_FALSE(parent.IsRunning());
}

class Looper : public MonoBehaviour {
public:
    Coroutine self;
    int steps = 0;
    bool stopSelf = false, destroyOwner = false, deactivate = false, throwAt2 = false;
    Routine Loop() {
        while (true) {
            ++steps;
            if (steps == 2 && stopSelf) StopCoroutine(self);
            if (steps == 2 && destroyOwner) Destroy(gameObject());
            if (steps == 2 && deactivate) gameObject()->SetActive(false);
            if (steps == 2 && throwAt2) throw InvalidOperationException("routine failed");
            co_yield nullptr;
        }
    }
};

TEST_F(RoutineTest, RoutinesStopFromInsideWhenTheOwnerGoesOrOnError) {
    struct Case {
        const char* name;
        void (*arm)(Looper*);
        int expectedSteps;
        size_t exceptions;
    };
    const Case cases[] = {
        {"stop self", [](Looper* l) { l->stopSelf = true; }, 2, 0},
        {"destroy owner", [](Looper* l) { l->destroyOwner = true; }, 2, 0},
        {"deactivate", [](Looper* l) { l->deactivate = true; }, 2, 0},
        {"throw", [](Looper* l) { l->throwAt2 = true; }, 2, 1},
        {"disable only", [](Looper* l) { l->SetEnabled(false); }, 6, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Ref<GameObject> go = GameObject::Create("Looper");
        auto* l = go->AddComponent<Looper>();
        l->self = l->StartCoroutine(l->Loop());
        c.arm(l);
        int* steps = &l->steps;
        Ref<Looper> ref = l;
        host.Step(5);
        if (ref) {
            EXPECT_EQ(*steps, c.expectedSteps) << c.name;
        } else {
            EXPECT_EQ(c.expectedSteps, 2) << c.name;
        }
        EXPECT_EQ(log.Count(LogType::Exception), c.exceptions) << c.name;
        EXPECT_EQ(ref ? ref->self.IsRunning() : false, c.expectedSteps == 6) << c.name;
        DestroyImmediate(go.Get());
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsAndRoutinesAreSingleUse) {
    GameObject* go = GameObject::Create("Off");
    auto* p = go->AddComponent<Plain>();
    go->SetActive(false);
    LogCapture log;
    Coroutine c = p->StartCoroutine(Child("never", 1));
    EXPECT_FALSE(c);
    EXPECT_TRUE(log.Contains(LogType::Error, "Coroutine couldn't be started"));
    EXPECT_TRUE(JournalOf("never").empty());

    Routine r = Child("manual", 1);
    EXPECT_TRUE(r.Current().IsNull()) << "nothing before the first step";
    EXPECT_TRUE(r.MoveNext());
    EXPECT_TRUE(r.MoveNext() == false);
    EXPECT_FALSE(r.MoveNext());
    EXPECT_THROW(r.Reset(), NotSupportedException);

    go->SetActive(true);
    Coroutine running = p->StartCoroutine(Child("stopped", 5));
    p->StopAllCoroutines();
    EXPECT_FALSE(running.IsRunning());
    host.Step(3);
    EXPECT_EQ(JournalOf("stopped").size(), 1u);
}

TEST_F(RoutineTest, DelayedCallsByNameAndCallable) {
    auto* r = GameObject::Create("Inv")->AddComponent<Recorder>();
    r->label = "inv";
    Journal().clear();
    int calls = 0;
    r->Invoke("Ping", 0.25f);
    r->Invoke([&calls] { ++calls; }, 0.0f);
    r->InvokeRepeating("Ping", 0.5f, 0.2f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    LogCapture log;
    r->Invoke("Missing", 0.1f);
    EXPECT_TRUE(log.Contains(LogType::Error, "Trying to Invoke method: Tests.Recorder.Missing couldn't be called."));
    std::vector<int> pingsPerFrame;
    for (int f = 0; f < 10; ++f) {
        size_t before = JournalOf("inv:Ping").size();
        host.Step(1, 0.1f);
        pingsPerFrame.push_back(static_cast<int>(JournalOf("inv:Ping").size() - before));
    }
    EXPECT_EQ(calls, 1);
    // 0.25 once (frame at t=0.3), repeating from 0.5 every 0.2 s: 0.5, 0.7, 0.9.
    EXPECT_EQ(pingsPerFrame, (std::vector<int>{0, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    r->CancelInvoke("Ping");
    EXPECT_FALSE(r->IsInvoking());
    host.Step(3, 0.1f);
    EXPECT_EQ(JournalOf("inv:Ping").size(), 4u);
}

}  // namespace qm::core_test
