#pragma once
// Work on a thread of its own, waited for on the main thread without
// blocking: a polling routine on the routine host tests the done flag once
// per frame, and a completion callback then runs on the main thread.
// ThreadTask<> runs an action, ThreadTask<T> a function returning T.
//
// The work must not touch engine objects. An exception thrown by the work is
// caught on the worker: the task is done and faulted, Result (and
// ThrowIfFaulted) raise it again, and a waiting completion logs it instead of
// calling the callback. The worker owns the shared state with the task, so a
// task dropped while its work runs frees nothing the worker still uses.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Routine.h"
#include "framework/runtime/CoroutineUtils.h"

namespace qm {

namespace thread_task_detail {
template <class T>
struct State {
    std::atomic<bool> workDone{false};
    std::exception_ptr error;
    std::optional<T> result;
};
template <>
struct State<void> {
    std::atomic<bool> workDone{false};
    std::exception_ptr error;
};

template <class T>
Routine WhileWorkNotDone(std::shared_ptr<State<T>> state) {
    while (!state->workDone.load(std::memory_order_acquire)) co_yield nullptr;
}
}  // namespace thread_task_detail

template <class T = void>
class ThreadTask;

// Common part of both task kinds.
template <class T>
class ThreadTaskBase {
public:
    ThreadTaskBase(const ThreadTaskBase&) = delete;
    ThreadTaskBase& operator=(const ThreadTaskBase&) = delete;
    // The worker keeps running on its own when the task is dropped first.
    ~ThreadTaskBase() {
        if (_thread.joinable()) _thread.detach();
    }

    bool IsCompleted() const { return _state->workDone.load(std::memory_order_acquire); }
    bool IsFaulted() const { return IsCompleted() && _state->error != nullptr; }
    std::thread& Thread() { return _thread; }
    // Raises the work's exception, if it threw.
    void ThrowIfFaulted() const {
        if (IsFaulted()) std::rethrow_exception(_state->error);
    }
    // Starts the polling routine on the routine host; yield its handle to wait.
    Coroutine WaitForCompletion() const {
        return CoroutineUtils::StartCoroutine(thread_task_detail::WhileWorkNotDone<T>(_state));
    }

protected:
    using State = thread_task_detail::State<T>;
    ThreadTaskBase() : _state(std::make_shared<State>()) {}

    template <class Work>
    void Launch(Work work) {
        _thread = std::thread([state = _state, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) work();
                else state->result.emplace(work());
            } catch (...) {
                state->error = std::current_exception();
            }
            state->workDone.store(true, std::memory_order_release);
        });
    }

    std::shared_ptr<State> _state;
    std::thread _thread;
};

template <>
class ThreadTask<void> : public ThreadTaskBase<void> {
public:
    using Work = std::function<void()>;

    explicit ThreadTask(Work work) {
        if (!work) throw ArgumentNullException("work");
        Launch(std::move(work));
    }

    static std::shared_ptr<ThreadTask> Start(Work work) { return std::make_shared<ThreadTask>(std::move(work)); }
    // The callback runs once on the main thread, at or after the frame in
    // which the work was seen done.
    static std::shared_ptr<ThreadTask> Start(Work work, std::function<void()> completionCallback) {
        auto task = Start(std::move(work));
        CoroutineUtils::StartCoroutine(WaitForTask(task->_state, std::move(completionCallback)));
        return task;
    }
    // A new task and the handle of its polling routine.
    static Coroutine StartAndWait(Work work) { return Start(std::move(work))->WaitForCompletion(); }

private:
    static Routine WaitForTask(std::shared_ptr<State> state, std::function<void()> callback) {
        co_yield CoroutineUtils::StartCoroutine(thread_task_detail::WhileWorkNotDone<void>(state));
        if (state->error) {
            try {
                std::rethrow_exception(state->error);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogError("Thread work failed with an unknown exception.");
            }
            co_return;
        }
        if (!callback) throw ArgumentNullException("completionCallback");
        callback();
    }
};

template <class T>
class ThreadTask : public ThreadTaskBase<T> {
    using typename ThreadTaskBase<T>::State;

public:
    using Work = std::function<T()>;

    explicit ThreadTask(Work work) {
        if (!work) throw ArgumentNullException("work");
        this->Launch(std::move(work));
    }

    // The work's value; "Thread work not complete." before it is done, and
    // the work's exception when it threw.
    const T& Result() const { return ResultOf(*this->_state); }

    static std::shared_ptr<ThreadTask> Start(Work work) { return std::make_shared<ThreadTask>(std::move(work)); }
    static std::shared_ptr<ThreadTask> Start(Work work, std::function<void(T)> completionCallback) {
        auto task = Start(std::move(work));
        CoroutineUtils::StartCoroutine(WaitForTask(task->_state, std::move(completionCallback)));
        return task;
    }

protected:
    // Raising the work's exception here ends the routine, which the frame
    // loop logs.
    static Routine WaitForTask(std::shared_ptr<State> state, std::function<void(T)> callback) {
        co_yield CoroutineUtils::StartCoroutine(thread_task_detail::WhileWorkNotDone<T>(state));
        const T& result = ResultOf(*state);
        if (!callback) throw ArgumentNullException("completionCallback");
        callback(result);
    }

private:
    static const T& ResultOf(const State& state) {
        if (!state.workDone.load(std::memory_order_acquire)) throw InvalidOperationException("Thread work not complete.");
        if (state.error) std::rethrow_exception(state.error);
        return *state.result;
    }
};

}  // namespace qm
