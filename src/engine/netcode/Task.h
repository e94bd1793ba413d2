#pragma once
// Asynchronous operations of the networking and session services.
//
// Task<T> is an eagerly started C++20 coroutine (or a promise completed by
// a TaskSource<T>). Awaiting a finished task goes on at once; awaiting an
// unfinished one resumes the awaiting coroutine on the main thread, from
// MainThread::Pump, which the frame loop runs at every frame start (tests
// without a frame loop call it themselves). An exception thrown inside the
// body is kept and rethrown to whoever awaits the task or reads Result.
//
//   Task<bool> Join(Client& c) {
//       auto session = co_await c.JoinAsync("code");
//       co_await Delay(3000);   // milliseconds on MainThread's clock
//       co_return session != nullptr;
//   }
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"

namespace qm {

class MainThread {
public:
    // Queues work for the next Pump; safe from any thread.
    static void Post(std::function<void()> work);
    // Runs the pollers, the delays that are due and the queued work, in
    // order, and the work that this queues in turn (a chain of awaits goes
    // on within one pump). Each item is guarded: an exception is logged and
    // the others still run.
    static void Pump();
    // Seconds on the task clock: a steady clock unless a test replaced it.
    static double Now();
    // Test seam: a clock read by Delay (empty restores the steady clock).
    static void SetClockForTesting(std::function<double()> clock);
    // Calls `work` once `seconds` have passed on the task clock (in a Pump).
    static void After(double seconds, std::function<void()> work);
    // Extra work for every pump (the transports' and clients' polls); the
    // token removes it.
    static uint64_t AddPoller(std::function<void()> poll);
    static void RemovePoller(uint64_t token);
    // Subscribes Pump to the frame loop's frame start (idempotent; the module
    // entry calls it).
    static void AttachToFrameLoop();
};

struct Unit {};

namespace task_detail {

template <class T>
struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
    std::vector<std::function<void()>> callbacks;

    void Finish() {
        done = true;
        for (auto h : waiters) MainThread::Post([h] { h.resume(); });
        waiters.clear();
        auto cbs = std::move(callbacks);
        for (auto& c : cbs) c();
    }
};

}  // namespace task_detail

template <class T = void>
class Task;

template <class T>
class TaskSource;

namespace task_detail {

template <class V>
using Stored = std::conditional_t<std::is_void_v<V>, Unit, V>;

template <class T>
struct PromiseBase {
    std::shared_ptr<State<Stored<T>>> state = std::make_shared<State<Stored<T>>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        state->Finish();
    }
};

template <class T>
struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        this->state->value.emplace(std::forward<U>(v));
        this->state->Finish();
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {
        this->state->value.emplace();
        this->state->Finish();
    }
};

}  // namespace task_detail

template <class T>
class Task {
public:
    using promise_type = task_detail::Promise<T>;
    using Value = task_detail::Stored<T>;

    Task() = default;
    explicit Task(std::shared_ptr<task_detail::State<Value>> s) : _state(std::move(s)) {}

    bool IsValid() const { return static_cast<bool>(_state); }
    bool IsCompleted() const { return _state && _state->done; }
    bool IsFaulted() const { return IsCompleted() && _state->error != nullptr; }
    std::exception_ptr Error() const { return _state ? _state->error : nullptr; }
    // The value; rethrows the task's error; an unfinished task is refused.
    decltype(auto) Result() const {
        if (!IsCompleted()) throw InvalidOperationException("The task has not completed.");
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (std::is_void_v<T>) return;
        else return static_cast<const T&>(*_state->value);
    }
    // Runs `f` when the task finishes (at once when it has).
    void OnCompleted(std::function<void()> f) const {
        if (_state->done) f();
        else _state->callbacks.push_back(std::move(f));
    }

    bool await_ready() const noexcept { return _state->done; }
    void await_suspend(std::coroutine_handle<> h) const { _state->waiters.push_back(h); }
    decltype(auto) await_resume() const {
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (std::is_void_v<T>) return;
        else return std::move(*_state->value);
    }

    static Task FromResult(Value v) requires(!std::is_void_v<T>) {
        auto s = std::make_shared<task_detail::State<Value>>();
        s->value.emplace(std::move(v));
        s->done = true;
        return Task(std::move(s));
    }
    static Task Completed() requires(std::is_void_v<T>) {
        auto s = std::make_shared<task_detail::State<Value>>();
        s->value.emplace();
        s->done = true;
        return Task(std::move(s));
    }
    template <class E>
    static Task FromException(E e) {
        auto s = std::make_shared<task_detail::State<Value>>();
        s->error = std::make_exception_ptr(std::move(e));
        s->done = true;
        return Task(std::move(s));
    }

private:
    std::shared_ptr<task_detail::State<Value>> _state;
};

template <class T>
Task<T> task_detail::Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> task_detail::Promise<void>::get_return_object() { return Task<void>(this->state); }

// The completing side of a task that is no coroutine (a service's reply).
template <class T = void>
class TaskSource {
public:
    using Value = task_detail::Stored<T>;
    TaskSource() : _state(std::make_shared<task_detail::State<Value>>()) {}
    Task<T> GetTask() const { return Task<T>(_state); }
    bool IsCompleted() const { return _state->done; }
    // Each completes once; later calls are ignored and answer false.
    bool SetResult(Value v = {}) {
        if (_state->done) return false;
        _state->value.emplace(std::move(v));
        _state->Finish();
        return true;
    }
    bool SetException(std::exception_ptr e) {
        if (_state->done) return false;
        _state->error = std::move(e);
        _state->Finish();
        return true;
    }
    template <class E>
    bool SetError(E e) {
        return SetException(std::make_exception_ptr(std::move(e)));
    }

private:
    std::shared_ptr<task_detail::State<Value>> _state;
};

// Completes after `milliseconds` on MainThread's clock.
Task<void> Delay(int milliseconds);

// Pumps MainThread (and whatever `step` does besides) until the task
// finishes or `timeoutSeconds` of real time pass; true when it finished.
template <class T>
bool PumpUntilDone(const Task<T>& task, double timeoutSeconds, const std::function<void()>& step = {}) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < until) {
        MainThread::Pump();
        if (step) step();
        if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsCompleted();
}

}  // namespace qm
