/*
 * Runs ThreadTask on real worker threads while the test thread steps frames, which is when
 * completion callbacks get called. A Gate holds a worker until the test lets it go, so "not
 * finished yet" can be checked without depending on timing. Waiting for a callback goes through
 * StepUntil, because merely sleeping would not run the polling routines. The cases cover results,
 * faults, waiting from a routine and handles dropped early.
 */
#include <condition_variable>
#include <mutex>

#include "RuntimeTestSupport.h"
#include "engine/base/Exceptions.h"
#include "framework/runtime/ThreadTask.h"

namespace qm::runtime_test {

// A gate the test opens to let a worker finish.
class Gate {
public:
    void Open() {
        std::lock_guard lock(_m);
        // The flag changes under the lock, so a waiter cannot test it, miss the notification and
        // then sleep for good. Nothing closes the gate again.
        _open = true;
        _cv.notify_all();
    }
    void Wait() {
        std::unique_lock lock(_m);
        // The predicate covers spurious wake-ups and a gate opened before the wait began, in which
        // case this returns at once.
        _cv.wait(lock, [&] { return _open; });
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _open = false;
};

using ThreadTaskTest = WorldTest;

// Steps frames until the condition holds (at most a few seconds of polling).
template <class F>
bool StepUntil(F done, EngineTestHost& host) {
    // The condition is tested before each frame, so one that already holds costs no step. The
    // final call after the loop counts a condition met by the very last frame.
    for (int i = 0; i < 2000 && !done(); ++i) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST_F(ThreadTaskTest, AResultReachesItsCallbackOnTheMainThread) {
    // The worker's lambda holds its own share of the gate, so the gate stays valid even if the
    // test function returns first.
    auto gate = std::make_shared<Gate>();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workerThread, callbackThread;
    int received = 0;
    auto task = ThreadTask<int>::Start(
        [gate, &workerThread] {
            workerThread = std::this_thread::get_id();
            gate->Wait();
            return 42;
        },
        [&](int value) {
            received = value;
            callbackThread = std::this_thread::get_id();
        });
    EXPECT_FALSE(task->IsCompleted());
    // The exception is caught by hand because EXPECT_THROW checks only the type and the message
    // matters here too.
    try {
        task->Result();
        ADD_FAILURE() << "no result before the work is done";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Thread work not complete.");
    }
    // The gate is still closed, so these frames poll an unfinished task and must not deliver
    // anything.
    Step(3);
    EXPECT_EQ(received, 0);
    gate->Open();
    ASSERT_TRUE(StepUntil([&] { return received != 0; }, host));
    EXPECT_EQ(received, 42);
    EXPECT_EQ(task->Result(), 42);
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_NE(workerThread, mainThread);
}

TEST_F(ThreadTaskTest, AFinishedTaskEndsItsPollingAtOnceAndTwoTasksRunApart) {
    auto task = ThreadTask<>::Start([] {});
    // Joining first makes the work surely over, so the wait finds it complete at its first poll.
    // Without the join the check would race with the worker.
    task->Thread().join();
    Coroutine waiting = task->WaitForCompletion();
    EXPECT_FALSE(waiting.IsRunning()) << "ends inside the start call";

    std::vector<std::string> order;
    auto first = std::make_shared<Gate>(), second = std::make_shared<Gate>();
    ThreadTask<>::Start([first] { first->Wait(); }, [&] { order.push_back("first"); });
    ThreadTask<>::Start([second] { second->Wait(); }, [&] { order.push_back("second"); });
    // The gates open in the reverse of the start order, and the second callback is awaited before
    // the first gate opens. The recorded order therefore follows completion, not the start.
    second->Open();
    ASSERT_TRUE(StepUntil([&] { return !order.empty(); }, host));
    first->Open();
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }, host));
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

// The handle is taken by value because the routine's frame lives on after this call returns. The
// flag behind the pointer has to outlive the routine.
Routine WaitForWork(Coroutine wait, bool* resumed) {
    co_yield wait;
    *resumed = true;
}

TEST_F(ThreadTaskTest, StartAndWaitGivesAHandleARoutineCanYield) {
    auto gate = std::make_shared<Gate>();
    bool resumed = false;
    NewHost()->StartCoroutine(WaitForWork(ThreadTask<>::StartAndWait([gate] { gate->Wait(); }), &resumed));
    Step(2);
    EXPECT_FALSE(resumed);
    gate->Open();
    EXPECT_TRUE(StepUntil([&] { return resumed; }, host));
}

TEST_F(ThreadTaskTest, AThrowingWorkFaultsTheTaskInsteadOfEndingTheProcess) {
    // Capturing starts before the tasks do, so neither failure message can slip by.
    LogCapture log;
    bool called = false;
    auto task = ThreadTask<int>::Start([]() -> int { throw InvalidDataException("bad input"); },
                                       [&](int) { called = true; });
    auto plain = ThreadTask<>::Start([] { throw InvalidDataException("plain failure"); }, [&] { called = true; });
    // Failed work calls no callback, so the log is the only signal to wait for, and both messages
    // are needed before the checks below.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("bad input") && log.Contains("plain failure"); }, host));
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_TRUE(task->IsFaulted());
    // The original exception type comes out again on the test thread; a task without a value
    // offers ThrowIfFaulted for the same purpose.
    EXPECT_THROW(task->Result(), InvalidDataException);
    EXPECT_THROW(plain->ThrowIfFaulted(), InvalidDataException);
    EXPECT_FALSE(called) << "a failed work has no completion";
}

TEST_F(ThreadTaskTest, ATaskDroppedWhileItsWorkRunsIsSafe) {
    // The inner block ends while the worker is still blocked at the gate, so the task handle is
    // gone before the work returns. The flag set by the worker is a shared atomic, since two
    // threads use it and neither has to outlive the other.
    auto gate = std::make_shared<Gate>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    int called = 0;
    {
        auto task = ThreadTask<std::string>::Start(
            [gate, done] {
                gate->Wait();
                done->store(true);
                return std::string("late");
            },
            [&](std::string value) { called += value == "late"; });
    }
    Step(2);
    gate->Open();
    ASSERT_TRUE(StepUntil([&] { return called == 1; }, host)) << "the waiting routine still completes";
    EXPECT_TRUE(done->load());

    // Dropped with nobody waiting: the worker finishes on its own.
    auto lastGate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The returned handle is discarded on the spot and no callback is given.
    ThreadTask<>::Start([lastGate, finished] {
        lastGate->Wait();
        finished->store(true);
    });
    lastGate->Open();
    // This loop sleeps without stepping frames, so the worker has to finish with no help from the
    // polling.
    for (int i = 0; i < 2000 && !finished->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(finished->load());
}

}  // namespace qm::runtime_test
