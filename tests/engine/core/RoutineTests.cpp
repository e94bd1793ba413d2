/*
 * Checks in which frame coroutine-style routines and delayed calls run, and what ends them.
 * Routines and behaviours append strings, often tagged with the frame number, to a shared journal,
 * and the tests compare it with exact expected lists, so the order of entries counts as much as
 * their text. A typical test starts a routine through a behaviour, which runs the first step at
 * once, and then lets frames pass with host.Step. Table-driven tests call Restart before each
 * case, because the expected frame numbers count from 0. The later tests treat Invoke,
 * InvokeRepeating and IsInvoking in the same way.
 */
#include <cmath>

#include "CoreTestSupport.h"
#include "engine/base/Exceptions.h"

namespace qm::core_test {

using RoutineTest = CoreTest;

// Journals before each wait and once after the last, so a count of 2 leaves three entries: 0, 1
// and end. The frame number is read when the line runs and so shows when the wait before it was
// over. The wait parameter is a plain function pointer, which only lambdas without captures can
// convert to.
Routine Steps(std::string name, YieldValue (*wait)(), int count) {
    for (int i = 0; i < count; ++i) {
        Journal().push_back(name + ":" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
        // The kind is known only at run time, while co_yield takes a different type for each kind,
        // so the switch maps one to the other. A kind without its own case is yielded as nullptr.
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
    // Traced for secs: 0.25 s asked at t=0 is first covered by the frame at 0.3, so step 1 comes
    // in frame 3; the next wait counts from there, is due at 0.55 and ends in frame 6. At scale
    // 0.5 a frame adds 0.05 s, so 0.1 s takes two frames. The realtime wait ends even at scale 0,
    // and a NaN wait acts like a null yield instead of hanging. Both fixed waits end in frame 1,
    // as a 0.1 s frame holds more than one fixed step.
    const Case cases[] = {
        {"null", [] { return YieldValue{}; }, 1.0f, {"null:0@0", "null:1@1", "null:end@2"}},
        {"secs", [] { return YieldValue::Of(YieldKind::WaitForSeconds, 0.25f); }, 1.0f, {"secs:0@0", "secs:1@3", "secs:end@6"}},
        {"secs-half", [] { return YieldValue::Of(YieldKind::WaitForSeconds, 0.1f); }, 0.5f, {"secs-half:0@0", "secs-half:1@2", "secs-half:end@4"}},
        {"real", [] { return YieldValue::Of(YieldKind::WaitForSecondsRealtime, 0.15f); }, 0.0f, {"real:0@0", "real:1@2", "real:end@4"}},
        {"secs-nan", [] { return YieldValue::Of(YieldKind::WaitForSeconds, std::nanf("")); }, 1.0f, {"secs-nan:0@0", "secs-nan:1@1", "secs-nan:end@2"}},
        {"fixed", [] { return YieldValue::Of(YieldKind::WaitForFixedUpdate); }, 1.0f, {"fixed:0@0", "fixed:1@1", "fixed:end@1"}},
        {"eof", [] { return YieldValue::Of(YieldKind::WaitForEndOfFrame); }, 1.0f, {"eof:0@0", "eof:1@1", "eof:end@2"}},
    };
    for (const Case& c : cases) {
        Restart();
        Time::SetTimeScale(c.timeScale);
        auto* r = GameObject::Create("Host")->AddComponent<Plain>();
        // Drops whatever the setup journalled, so that the size check below counts the routine's
        // own entries only.
        Journal().clear();
        Coroutine handle = r->StartCoroutine(Steps(c.name, c.wait, 2));
        EXPECT_EQ(Journal().size(), 1u) << c.name << ": the first step runs inside the start call";
        // Six frames are the least that lets the secs case finish, as its last entry comes in
        // frame 6.
        host.Step(6, 0.1f);
        EXPECT_EQ(Journal(), c.expected) << c.name;
        EXPECT_FALSE(handle.IsRunning()) << c.name;
    }
}

// Started from inside Update, when the frame's routine pass is still to come.
TEST_F(RoutineTest, ANullYieldFromUpdateResumesInTheNextFrame) {
    class Starter : public ScriptBehaviour {
        QM_LOCAL_OBJECT(Starter, ScriptBehaviour, "RoutineNullStarter")
        void Update() override {
            if (Time::frameCount() == 2) StartCoroutine(Steps("null", [] { return YieldValue{}; }, 2));
        }
    };
    GameObject::Create("Host")->AddComponent<Starter>();
    host.Step(5, 0.1f);
    // Had the routine pass of frame 2 already taken up the new null yield, the second entry would
    // read null:1@2.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"null:0@2", "null:1@3", "null:end@4"}));
}

class CountingWait : public CustomYieldInstruction {
public:
    // The counter belongs to the test and has to outlive the routine. The instruction itself goes
    // into co_yield, so the pointer is how the test learns of the polls.
    explicit CountingWait(int n, int* polls) : _left(n), _polls(polls) {}
    bool keepWaiting() override {
        ++*_polls;
        // The post-decrement gives n true answers and then a false one, so a wait of n takes n + 1
        // polls: for n = 2 the answers are true, true, false.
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
    // One poll was made at the yield in frame 0 and one in frame 1, which makes two.
    host.Step(1);
    EXPECT_EQ(polls, 2);
    // The third poll, in frame 2, answers false and ends the wait. Frames 3 and 4 add none, so a
    // finished instruction is not polled again.
    host.Step(3);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Journal().back(), "custom:end@2");
}

class ThrowingWait : public CustomYieldInstruction {
public:
    explicit ThrowingWait(int pollsBeforeThrow) : _left(pollsBeforeThrow) {}
    bool keepWaiting() override {
        // With 0 the first poll throws, which happens at the yield and so inside the start call.
        // With 2 the polls of frames 0 and 1 return true and the one in frame 2 throws.
        if (_left-- == 0) throw InvalidOperationException("wait failed");
        return true;
    }

private:
    int _left;
};

Routine WaitThrowing(int pollsBeforeThrow) {
    co_yield ThrowingWait(pollsBeforeThrow);
    Journal().push_back("throwing:after");
}

TEST_F(RoutineTest, AThrowingInstructionEndsItsRoutine) {
    struct Case {
        int pollsBeforeThrow;
        bool runningAfterStart;
    };
    // The two cases cover a throw inside StartCoroutine and one during a later frame. In both the
    // exception is logged once and does not reach the caller, and the code after the yield stays
    // unrun.
    for (const Case& c : {Case{0, false}, Case{2, true}}) {
        Restart();
        auto* r = GameObject::Create("Host")->AddComponent<Plain>();
        // Created anew for each case, so that the count of one exception belongs to this case
        // alone.
        LogCapture log;
        Coroutine handle = r->StartCoroutine(WaitThrowing(c.pollsBeforeThrow));
        EXPECT_EQ(handle.IsRunning(), c.runningAfterStart) << c.pollsBeforeThrow;
        host.Step(4);
        EXPECT_FALSE(handle.IsRunning()) << c.pollsBeforeThrow;
        EXPECT_EQ(log.Count(LogType::Exception), 1u) << c.pollsBeforeThrow;
        EXPECT_TRUE(log.Contains(LogType::Exception, "wait failed")) << c.pollsBeforeThrow;
        EXPECT_TRUE(JournalOf("throwing:").empty()) << c.pollsBeforeThrow;
    }
}

// Ticks once per frame and ends in the step after the last tick. With 0 frames it runs to its end
// without ever suspending.
Routine Child(std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        Journal().push_back(name + ":tick@" + std::to_string(Time::frameCount()));
        co_yield nullptr;
    }
    Journal().push_back(name + ":done@" + std::to_string(Time::frameCount()));
}

// Waits in two ways: co_yield of a Routine runs that routine as a nested one, while co_yield of a
// Coroutine handle waits for one that was started separately and runs on its own.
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
    // Nested ticks in frames 0 and 1 and ends in frame 2, where the parent goes on at once. The
    // instant child costs no frame, so its entry is also @2. The other routine has ticked since
    // frame 0 and ends in frame 4, and the parent resumes in that same frame.
    EXPECT_EQ(JournalOf("parent:"), (std::vector<std::string>{"parent:start", "parent:after-nested@2", "parent:after-instant@2",
                                                             "parent:after-await@4"}));
    EXPECT_EQ(JournalOf("other:done"), (std::vector<std::string>{"other:done@4"}));
    EXPECT_FALSE(parent.IsRunning());
}

// A routine ending at the end of a frame resumes its waiter there; the
// waiter's own end-of-frame wait is the next frame's, not this pass again.
Routine EndsAtEndOfFrame() {
    co_yield WaitForEndOfFrame{};
}

Routine AwaitsThenWaitsForEndOfFrame(Coroutine other) {
    co_yield other;
    Journal().push_back("waiter:resumed@" + std::to_string(Time::frameCount()));
    co_yield WaitForEndOfFrame{};
    Journal().push_back("waiter:end-of-frame@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, AWaiterResumedDuringAPassWaitsForTheNextOne) {
    auto* r = GameObject::Create("Host")->AddComponent<Plain>();
    Coroutine other = r->StartCoroutine(EndsAtEndOfFrame());
    r->StartCoroutine(AwaitsThenWaitsForEndOfFrame(other));
    host.Step(3);
    // If the end-of-frame pass also took up waits added while it runs, the second entry would read
    // @1.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"waiter:resumed@1", "waiter:end-of-frame@2"}));
}

// A hand-written routine: counts down, waiting a scaled interval between steps.
class Countdown : public IEnumerator {
public:
    Countdown(std::string name, int from, float interval) : _name(std::move(name)), _left(from), _interval(interval) {}
    bool MoveNext() override {
        // Keeps a finished countdown finished: the last step leaves _left at -1, so further calls
        // return false and journal nothing.
        if (_left < 0) return false;
        Journal().push_back(_name + ":" + std::to_string(_left) + "@" + std::to_string(Time::frameCount()));
        // The step that journals 0 also reports the end, so no interval is waited after it. From 2
        // there are three entries and two waits. Clearing _current keeps the last wait from being
        // read again.
        if (_left-- == 0) {
            _current = {};
            return false;
        }
        _current = YieldValue::Of(YieldKind::WaitForSeconds, _interval);
        return true;
    }
    const YieldValue& Current() const override { return _current; }

private:
    std::string _name;
    int _left;
    float _interval;
    YieldValue _current;
};

Routine WrapsCountdown() {
    // The explicit type turns the shared pointer to Countdown into one to the interface before it
    // is yielded.
    co_yield std::shared_ptr<IEnumerator>(std::make_shared<Countdown>("inner", 1, 0.1f));
    Journal().push_back("outer:after@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, HandWrittenRoutinesRunBesideCoroutines) {
    auto* r = GameObject::Create("Host")->AddComponent<Plain>();
    auto countdown = std::make_shared<Countdown>("hand", 2, 0.25f);
    EXPECT_TRUE(countdown->Current().IsNull());
    // Countdown does not override Reset, so this checks the behaviour inherited from IEnumerator.
    EXPECT_THROW(countdown->Reset(), NotSupportedException);
    Coroutine c = r->StartCoroutine(countdown);
    r->StartCoroutine(WrapsCountdown());
    host.Step(7, 0.1f);
    // At 0.1 s a frame, 0.25 s from t=0 ends in frame 3 and 0.25 s from 0.3 ends in frame 6. The
    // inner countdown waits 0.1 s, finishes in frame 1 and lets its wrapper go on in that frame.
    EXPECT_EQ(JournalOf("hand:"), (std::vector<std::string>{"hand:2@0", "hand:1@3", "hand:0@6"}));
    EXPECT_EQ(JournalOf("inner:"), (std::vector<std::string>{"inner:1@0", "inner:0@1"}));
    EXPECT_EQ(JournalOf("outer:"), (std::vector<std::string>{"outer:after@1"}));
    EXPECT_FALSE(c.IsRunning());
}

// Journals when its frame goes; reading the owner then shows (under the
// sanitizers) that the frame is destroyed before the owner's memory is freed.
struct FrameGuard {
    // Points into the owner, so the destructor reads freed memory if the owner goes before the
    // routine's frame.
    const int* ownerSteps;
    ~FrameGuard() { Journal().push_back("frame-gone:" + std::to_string(*ownerSteps)); }
};

class Looper : public ScriptBehaviour {
    QM_OBJECT(Looper, ScriptBehaviour)
    Coroutine self;
    int steps = 0;
    int actAt = 2;  // the step that acts; 1 runs inside the start call
    void (*act)(Looper*) = nullptr;
    int* total = nullptr;  // outlives the owner
    Routine Loop() {
        // Declared before the loop, so it lives in the coroutine frame across every suspension and
        // is destroyed only with that frame, whether the routine is stopped or throws.
        FrameGuard guard{&steps};
        while (true) {
            ++steps;
            ++*total;
            // The action may destroy this object while its own routine is running. A coroutine
            // frame may only be destroyed while suspended, so frame and owner both have to last
            // until the step has reached the co_yield below, and the FrameGuard then still reads
            // steps.
            if (steps == actAt && act) act(this);
            co_yield nullptr;
        }
    }
};
QM_REGISTER(Looper) { t.Name("Looper").Namespace("Tests"); }

TEST_F(RoutineTest, RoutinesStopFromInsideWhenTheOwnerGoesOrOnError) {
    struct Case {
        const char* name;
        int actAt;
        void (*act)(Looper*);
        int expectedSteps;  // after five frames
        size_t exceptions;
    };
    // One step runs in the start call and one in each of five frames, so an undisturbed routine
    // reaches 6. An action at step 2 falls in frame 1 and leaves the count at 2. Stopping self has
    // to wait for step 2, because the handle is stored only after the start call returns.
    // Disabling the behaviour does not stop its routines, whereas deactivating the object does.
    const Case cases[] = {
        {"stop self", 2, [](Looper* l) { l->StopCoroutine(l->self); }, 2, 0},
        {"stop all in the first step", 1, [](Looper* l) { l->StopAllCoroutines(); }, 1, 0},
        {"destroy owner", 2, [](Looper* l) { Destroy(l->gameObject()); }, 2, 0},
        {"destroy owner now", 2, [](Looper* l) { DestroyImmediate(l->gameObject()); }, 2, 0},
        {"destroy owner now in the first step", 1, [](Looper* l) { DestroyImmediate(l->gameObject()); }, 1, 0},
        {"destroy behaviour now", 2, [](Looper* l) { DestroyImmediate(l); }, 2, 0},
        {"deactivate", 2, [](Looper* l) { l->gameObject()->SetActive(false); }, 2, 0},
        {"throw", 2, [](Looper*) { throw InvalidOperationException("routine failed"); }, 2, 1},
        {"disable only", 2, [](Looper* l) { l->SetEnabled(false); }, 6, 0},
    };
    for (const Case& c : cases) {
        Restart();
        LogCapture log;
        Ref<GameObject> go = GameObject::Create("Looper");
        auto* l = go->AddComponent<Looper>();
        // Counted outside the Looper, so the number can still be read after the Looper is
        // destroyed.
        int steps = 0;
        l->total = &steps;
        l->actAt = c.actAt;
        l->act = c.act;
        Coroutine handle = l->StartCoroutine(l->Loop());
        // An action in the first step may already have destroyed the Looper, leaving l dangling.
        // The Ref tells whether the object still exists, so it has to be asked before l is used.
        if (go && go->GetComponent<Looper>()) l->self = handle;
        host.Step(5);
        EXPECT_EQ(steps, c.expectedSteps) << c.name;
        EXPECT_EQ(log.Count(LogType::Exception), c.exceptions) << c.name;
        bool running = c.expectedSteps == 6;
        EXPECT_EQ(handle.IsRunning(), running) << c.name;
        EXPECT_EQ(JournalOf("frame-gone"), running ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"frame-gone:" + std::to_string(c.expectedSteps)})
            << c.name;
        // In the last case the routine is still running and holds a pointer to the local steps, so
        // its owner has to go before that variable does.
        if (go) DestroyImmediate(go.Get());
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsAndRoutinesAreSingleUse) {
    GameObject* go = GameObject::Create("Off");
    auto* p = go->AddComponent<Plain>();
    go->SetActive(false);
    LogCapture log;
    // Calling Child only creates the routine; its body waits for the first step. The refused start
    // never takes that step, which is why nothing is journalled for it.
    Coroutine c = p->StartCoroutine(Child("never", 1));
    EXPECT_FALSE(c);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot start a routine on 'Off': its object is inactive."));
    EXPECT_TRUE(JournalOf("never").empty());

    Routine r = Child("manual", 1);
    EXPECT_TRUE(r.Current().IsNull()) << "nothing before the first step";
    // Driven by hand, one frame's worth of Child needs two calls: the first stops at the yield,
    // the second runs to the end. A finished routine keeps answering false and cannot be rewound.
    EXPECT_TRUE(r.MoveNext());
    EXPECT_TRUE(r.MoveNext() == false);
    EXPECT_FALSE(r.MoveNext());
    EXPECT_THROW(r.Reset(), NotSupportedException);

    go->SetActive(true);
    Coroutine running = p->StartCoroutine(Child("stopped", 5));
    p->StopAllCoroutines();
    EXPECT_FALSE(running.IsRunning());
    host.Step(3);
    // The one entry is the tick from inside the start call, made before the stop.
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
    // An unknown name is refused when asked for, with an error in the log, and leaves no call
    // pending. The IsInvoking check after the cancel relies on that.
    r->Invoke("Missing", 0.1f);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot invoke Tests.Recorder.Missing: no such method without parameters."));
    std::vector<int> pingsPerFrame;
    for (int f = 0; f < 10; ++f) {
        // The journal keeps growing, so the difference between two sizes gives the pings of this
        // frame alone. Index 0 stands for the frame at t=0.1.
        size_t before = JournalOf("inv:Ping").size();
        host.Step(1, 0.1f);
        pingsPerFrame.push_back(static_cast<int>(JournalOf("inv:Ping").size() - before));
    }
    EXPECT_EQ(calls, 1);
    // 0.25 once (frame at t=0.3), repeating from 0.5 every 0.2 s: 0.5, 0.7, 0.9.
    EXPECT_EQ(pingsPerFrame, (std::vector<int>{0, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    r->CancelInvoke("Ping");
    // Nothing at all is left: the lambda has fired once and both Ping requests are gone, so the
    // next repeat, due at 1.1, does not come.
    EXPECT_FALSE(r->IsInvoking());
    host.Step(3, 0.1f);
    EXPECT_EQ(JournalOf("inv:Ping").size(), 4u);
}

// Asked for from inside Update: a call due now runs before LateUpdate of the
// same frame, also with the game paused.
TEST_F(RoutineTest, ADelayedCallDueNowRunsInTheFrameItWasAskedFor) {
    class Asker : public ScriptBehaviour {
        QM_LOCAL_OBJECT(Asker, ScriptBehaviour, "RoutineInvokeAsker")
        void Update() override {
            if (Time::frameCount() != 2) return;
            Journal().push_back("ask@2");
            Invoke([] { Journal().push_back("call@" + std::to_string(Time::frameCount())); }, 0.0f);
        }
        void LateUpdate() override { Journal().push_back("late@" + std::to_string(Time::frameCount())); }
    };
    for (float timeScale : {1.0f, 0.0f}) {
        Restart();
        Time::SetTimeScale(timeScale);
        GameObject::Create("Host")->AddComponent<Asker>();
        host.Step(3, 0.1f);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"late@1", "ask@2", "call@2", "late@2", "late@3"})) << "scale " << timeScale;
    }
}

// Invokes itself while it is being destroyed: a call that must never run.
class InvokesWhenDestroyed : public ScriptBehaviour {
    QM_OBJECT(InvokesWhenDestroyed, ScriptBehaviour)
    int* calls = nullptr;
    void OnDestroy() override {
        // The lambda holds a pointer to an object about to go, so keeping the call would leave it
        // dangling. The call has to be refused here.
        Invoke([this] { ++*calls; }, 0.0f);
    }
};
QM_REGISTER(InvokesWhenDestroyed) { t.Name("InvokesWhenDestroyed").Namespace("Tests"); }

TEST_F(RoutineTest, DelayedCallsFollowTheRoutineRule) {
    struct Case {
        const char* name;
        void (*arm)(Recorder*);  // before the call is due at 0.15 s
        int calls;
        size_t errors;
    };
    // The call is due at 0.15 s, so it would run in frame 2. Disabling the behaviour leaves it in
    // place, while deactivating the object drops it for good: activating again does not bring it
    // back. Dropping a call logs no error.
    const Case cases[] = {
        {"untouched", [](Recorder*) {}, 1, 0},
        {"disabled", [](Recorder* r) { r->SetEnabled(false); }, 1, 0},
        {"deactivated", [](Recorder* r) { r->gameObject()->SetActive(false); }, 0, 0},
        {"deactivated and back", [](Recorder* r) {
             r->gameObject()->SetActive(false);
             r->gameObject()->SetActive(true);
         }, 0, 0},
        {"destroyed", [](Recorder* r) { Destroy(r->gameObject()); }, 0, 0},
        {"destroyed now", [](Recorder* r) { DestroyImmediate(r); }, 0, 0},
    };
    for (const Case& c : cases) {
        Restart();
        auto* r = GameObject::Create("Inv")->AddComponent<Recorder>();
        int calls = 0;
        r->Invoke([&calls] { ++calls; }, 0.15f);
        LogCapture log;
        // May destroy the Recorder, so r is not used after this line and the result is read from
        // the local counter.
        c.arm(r);
        host.Step(4, 0.1f);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(log.Count(LogType::Error), c.errors) << c.name;
    }

    // Asked while inactive or while being destroyed: refused.
    Restart();
    GameObject* off = GameObject::Create("Off");
    auto* r = off->AddComponent<Recorder>();
    off->SetActive(false);
    int calls = 0;
    LogCapture log;
    r->Invoke([&calls] { ++calls; }, 0.0f);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot invoke on 'Off': its object is inactive."));
    auto* dying = GameObject::Create("Dying")->AddComponent<InvokesWhenDestroyed>();
    dying->calls = &calls;
    DestroyImmediate(dying);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot invoke on 'Dying': it is destroyed."));
    // Activating the object again shows that the refused call was not merely put off. Both refused
    // calls share one counter, so a single check for 0 covers them.
    off->SetActive(true);
    host.Step(3, 0.1f);
    EXPECT_EQ(calls, 0);
}

// Notes what it is invoking (all, "Tick", "Tock") from its calls and callbacks.
class Caller : public ScriptBehaviour {
    QM_OBJECT(Caller, ScriptBehaviour)
public:
    void (*onTick)(Caller*) = nullptr;
    void Tick() {
        Note("Tick");
        if (onTick) onTick(this);
    }
    void Tock() { Note("Tock"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Writes three digits, since to_string turns a bool into 0 or 1. For example, 101 means that
    // something is pending, and that it is Tock and not Tick.
    void Note(const std::string& at) const {
        Journal().push_back(at + " " + std::to_string(IsInvoking()) + std::to_string(IsInvoking("Tick")) +
                            std::to_string(IsInvoking("Tock")));
    }
};
// The cases reach these methods through the strings given here, so a rename has to change both
// places.
QM_REGISTER(Caller) { t.Name("Caller").Namespace("Tests").Method("Tick", &Caller::Tick).Method("Tock", &Caller::Tock); }

// IsInvoking (all, "Tick", "Tock" as three digits) as calls fire, repeat, are
// cancelled from inside a call or outside, and as their owner stops.
TEST_F(RoutineTest, IsInvokingFollowsEveryWayACallEnds) {
    struct Case {
        const char* name;
        void (*arm)(Caller*);
        void (*onTick)(Caller*);
        std::vector<std::string> expected;  // frames of 0.1 s
    };
    // A single call stops being pending before its method runs, hence Tick 000, while a repeating
    // one stays pending during it, hence Tick 110. Repeats at 0.05, 0.15 and 0.25 s fall one to a
    // frame.
    const Case cases[] = {
        {"fires once", [](Caller* c) { c->Invoke("Tick", 0.05f); }, nullptr,
         {"armed 110", "Tick 000", "frame1 000", "frame2 000", "frame3 000"}},
        {"repeats", [](Caller* c) { c->InvokeRepeating("Tick", 0.05f, 0.1f); }, nullptr,
         {"armed 110", "Tick 110", "frame1 110", "Tick 110", "frame2 110", "Tick 110", "frame3 110"}},
        {"repeating, cancelled inside its call", [](Caller* c) { c->InvokeRepeating("Tick", 0.05f, 0.1f); },
         [](Caller* c) {
             c->CancelInvoke();
             c->Note("cancelled");
         },
         {"armed 110", "Tick 110", "cancelled 000", "frame1 000", "frame2 000", "frame3 000"}},
        {"repeating, cancelled by name inside its call",
         [](Caller* c) {
             c->InvokeRepeating("Tick", 0.05f, 0.1f);
             c->Invoke("Tock", 0.25f);
         },
         [](Caller* c) {
             c->CancelInvoke("Tick");
             c->Note("cancelled");
         },
         {"armed 111", "Tick 111", "cancelled 101", "frame1 101", "frame2 101", "Tock 000", "frame3 000"}},
        {"a call due in the same pass, cancelled by the first",
         [](Caller* c) {
             // Both calls are due in frame 1. Tick runs first and sees Tock pending (101); its
             // cancel then takes Tock out of the pass under way, so no Tock entry follows.
             c->Invoke("Tick", 0.05f);
             c->Invoke("Tock", 0.05f);
         },
         [](Caller* c) { c->CancelInvoke(); }, {"armed 111", "Tick 101", "frame1 000", "frame2 000", "frame3 000"}},
        {"a call made inside a call", [](Caller* c) { c->Invoke("Tick", 0.05f); },
         [](Caller* c) {
             // Asked in the frame at t=0.1, this is due at 0.15 and runs in frame 2, not in the
             // pass that is running now.
             c->Invoke("Tock", 0.05f);
             c->Note("asked");
         },
         {"armed 110", "Tick 000", "asked 101", "frame1 101", "Tock 000", "frame2 000", "frame3 000"}},
        {"repeating, cancelled, then a new call",
         [](Caller* c) {
             c->InvokeRepeating("Tick", 0.05f, 0.1f);
             c->CancelInvoke();
             c->Invoke("Tock", 0.15f);
         },
         nullptr, {"armed 101", "frame1 101", "Tock 000", "frame2 000", "frame3 000"}},
        {"owner destroyed", [](Caller* c) {
             // Destroy takes effect during the next frame, so the owner still notes armed with its
             // call pending. The call is there in OnDisable and gone by OnDestroy.
             c->InvokeRepeating("Tick", 0.15f, 0.1f);
             Destroy(c->gameObject());
         },
         nullptr, {"armed 110", "OnDisable 110", "OnDestroy 000", "frame1 gone", "frame2 gone", "frame3 gone"}},
        {"owner destroyed at once", [](Caller* c) {
             c->Invoke("Tick", 0.05f);
             DestroyImmediate(c);
         },
         nullptr, {"OnDisable 110", "OnDestroy 000", "frame1 gone", "frame2 gone", "frame3 gone"}},
        {"object deactivated and back", [](Caller* c) {
             c->InvokeRepeating("Tick", 0.05f, 0.1f);
             c->gameObject()->SetActive(false);
             c->gameObject()->SetActive(true);
         },
         nullptr, {"OnDisable 110", "armed 000", "frame1 000", "frame2 000", "frame3 000"}},
    };
    for (const Case& c : cases) {
        Restart();
        // A Ref rather than a raw pointer, because some cases destroy the Caller and the loop
        // below has to notice it.
        Ref<Caller> caller = GameObject::Create("Caller")->AddComponent<Caller>();
        caller->onTick = c.onTick;
        Journal().clear();
        c.arm(caller.Get());
        // Skipped when the case destroyed the Caller at once, which is why that expected list has
        // no armed entry.
        if (caller) caller->Note("armed");
        for (int f = 1; f <= 3; ++f) {
            host.Step(1, 0.1f);
            std::string at = "frame" + std::to_string(f);
            if (caller)
                caller->Note(at);
            else
                Journal().push_back(at + " gone");
        }
        EXPECT_EQ(Journal(), c.expected) << c.name;
    }
}

}  // namespace qm::core_test
