/*
 * Tests the state machine over an enum, whose states get update, enter and exit actions either
 * from methods found by name or from lambdas given by hand. Start enters the current state and
 * sets the update running on the owner, and the world's steps then drive it frame by frame.
 * Actions write to the journal, so the tests can compare the exact order of calls across changes,
 * pauses, disabling and destruction.
 */
#include "RuntimeTestSupport.h"
#include "framework/runtime/FSM.h"

namespace qm::runtime_test {

// Idle, the first value, is where the machines here begin. The journal entries "changed 1" and
// "changed 2" stand for Walk and Run.
enum class Gait { Idle, Walk, Run };
QM_DECLARE_ENUM(Gait)
QM_REGISTER_ENUM(Gait) { e.Name("Gait").Namespace("RuntimeTests").Value("Idle", Gait::Idle).Value("Walk", Gait::Walk).Value("Run", Gait::Run); }

// States found by their method names.
class Walker : public ScriptBehaviour {
    QM_OBJECT(Walker, ScriptBehaviour)
public:
    // The search accepts a state name joined to the action directly or by an underscore, and a
    // state need not have all three actions.
    void IdleEnter() { Note("Idle enter"); }
    void Idle_Update() { Note("Idle update"); }
    // Returning an enumerator makes the update a routine spread over frames, where a void update
    // runs through in one.
    std::shared_ptr<IEnumerator> WalkUpdate() { return std::make_shared<Routine>(WalkSteps()); }
    void RunExit() { Note("Run exit"); }

private:
    Routine WalkSteps() {
        Note("walk step 1");
        co_yield nullptr;
        Note("walk step 2");
    }
};

// A method must be listed here to be found by name, since C++ keeps no method names at run time.
QM_REGISTER(Walker) {
    t.Name("Walker").Namespace("RuntimeTests")
        .Method("IdleEnter", &Walker::IdleEnter)
        .Method("Idle_Update", &Walker::Idle_Update)
        .Method("WalkUpdate", &Walker::WalkUpdate)
        .Method("RunExit", &Walker::RunExit);
}

class GaitBehaviour : public FSMBehaviour<Gait> {
    QM_OBJECT(GaitBehaviour, FSMBehaviour<Gait>)
public:
    void WalkEnter() { Note("behaviour walk enter"); }
    void WalkUpdate() { Note("behaviour walk update"); }
};

QM_REGISTER(GaitBehaviour) {
    t.Name("GaitBehaviour").Namespace("RuntimeTests").Method("WalkEnter", &GaitBehaviour::WalkEnter).Method("WalkUpdate", &GaitBehaviour::WalkUpdate);
}

using FSMTest = WorldTest;

TEST_F(FSMTest, AutoRegisterFindsTheStatesByMethodName) {
    auto* walker = NewHost()->gameObject()->AddComponent<Walker>();
    FSM<Gait> fsm(walker, true, false);
    EXPECT_EQ(fsm.NumRegisteredStates(), 3) << "every state, also those without methods";
    fsm.Start(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Idle enter", "Idle update"})) << "the first update inside Start";
    Journal().clear();
    Step();
    EXPECT_EQ(Journal(), std::vector<std::string>{"Idle update"});

    Journal().clear();
    fsm.ChangeState(Gait::Walk);
    Step(5);
    // The routine's first item is a frame's wait; ending, it is made again.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"walk step 1", "walk step 2", "walk step 1", "walk step 2"}));
}

TEST_F(FSMTest, ChangingStateCallsExitEnterAndTheEventInOrder) {
    Host* host = NewHost();
    FSM<Gait> fsm(host, false, false);
    // The actions are given in the order update, enter, exit.
    fsm.RegisterState(Gait::Idle, [] {}, [] { Note("Idle enter"); }, [] { Note("Idle exit"); });
    fsm.RegisterState(Gait::Walk, [] {}, [] { Note("Walk enter"); }, [] { Note("Walk exit"); });
    fsm.OnStateChanged.Subscribe([](Gait g) { Note("changed " + std::to_string(static_cast<int>(g))); });
    fsm.ChangeState(Gait::Idle);
    EXPECT_TRUE(Journal().empty()) << "the current state: nothing happens";
    // The machine has not been started; a change still runs the actions and the event.
    fsm.ChangeState(Gait::Walk);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Idle exit", "Walk enter", "changed 1"}));
    EXPECT_EQ(fsm.PreviousState(), Gait::Idle);
    EXPECT_EQ(fsm.State(), Gait::Walk);

    Journal().clear();
    fsm.Start();
    fsm.Stop();
    fsm.Start();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Walk enter", "Walk enter"})) << "no exit on Stop";
}

TEST_F(FSMTest, AChangeAskedForInsideEnterOrExitWaitsForTheChangeUnderWay) {
    Host* host = NewHost();
    FSM<Gait> fsm(host, false, false);
    fsm.RegisterState(Gait::Idle, [] {}, {}, [&] {
        Note("Idle exit");
        // Held back until Walk has been entered and its event raised; then the machine goes from
        // Walk to Run as a second full change.
        fsm.ChangeState(Gait::Run);
    });
    fsm.RegisterState(Gait::Walk, [] {}, [&] { Note("Walk enter"); }, [] { Note("Walk exit"); });
    fsm.RegisterState(Gait::Run, [] {}, [] { Note("Run enter"); });
    fsm.OnStateChanged.Subscribe([](Gait g) { Note("changed " + std::to_string(static_cast<int>(g))); });
    fsm.ChangeState(Gait::Walk);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Idle exit", "Walk enter", "changed 1", "Walk exit", "Run enter",
                                                   "changed 2"}));
    EXPECT_EQ(fsm.State(), Gait::Run);
    EXPECT_EQ(fsm.PreviousState(), Gait::Walk);

    // Two enter actions that send the machine back and forth for ever.
    FSM<Gait> pingPong(host, false, false);
    pingPong.RegisterState(Gait::Walk, [] {}, [&] { pingPong.ChangeState(Gait::Run); });
    pingPong.RegisterState(Gait::Run, [] {}, [&] { pingPong.ChangeState(Gait::Walk); });
    LogCapture log;
    pingPong.ChangeState(Gait::Walk);
    EXPECT_EQ(log.Count(LogType::Error), 1u) << "the chain is cut off";
    // The test does not ask whether the chain was cut at Walk or at Run. Idle was not registered
    // on this machine, and the change to it is accepted all the same.
    pingPong.ChangeState(Gait::Idle);
    EXPECT_EQ(pingPong.State(), Gait::Idle) << "and the machine still works";
}

TEST_F(FSMTest, PauseHoldsUpdatesAndAStateChangeShowsAfterThePendingStep) {
    Host* host = NewHost();
    FSM<Gait> fsm(host, false, false);
    fsm.RegisterState(Gait::Idle, [] { Note("idle"); });
    fsm.RegisterState(Gait::Walk, [] { Note("walk"); });
    fsm.Start(false);
    Journal().clear();
    fsm.Pause();
    Step(3);
    EXPECT_TRUE(Journal().empty());
    fsm.ChangeState(Gait::Walk);
    fsm.UnPause();
    // The step pending from before the pause still belongs to Idle and uses the first frame; Walk
    // has the second.
    Step(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"idle", "walk"})) << "the old update runs once more";
}

TEST_F(FSMTest, TheBehaviourRunsItsMachineWhileEnabled) {
    auto* b = NewHost()->gameObject()->AddComponent<GaitBehaviour>();
    b->ChangeState(Gait::Walk);
    EXPECT_EQ(Journal(), std::vector<std::string>{"behaviour walk enter"});
    Journal().clear();
    Step(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"behaviour walk update", "behaviour walk update"}));
    Journal().clear();
    b->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(b->State(), Gait::Walk) << "the state survives disabling";
    // Enabling starts the machine again and so calls the enter method with no change of state; an
    // enter method must stand being repeated.
    b->SetEnabled(true);
    EXPECT_EQ(Journal(), std::vector<std::string>{"behaviour walk enter"}) << "no update inside the enabling";
    Step();
    EXPECT_EQ(Journal().back(), "behaviour walk update");
}

TEST_F(FSMTest, AMachineDroppedBeforeItsOwnerStopsItsRoutine) {
    Host* host = NewHost();
    {
        // The machine goes at the end of this block while the host lives on. Its routine has to
        // end with it, or the host would keep stepping a routine that refers to a destroyed
        // machine.
        FSM<Gait> fsm(host, false, false);
        fsm.RegisterState(Gait::Idle, [] { Note("idle"); });
        fsm.Start(false);
    }
    Journal().clear();
    Step(3);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace qm::runtime_test
