#pragma once
// Resumable routines. A routine is an IEnumerator stepped by the frame loop:
// each MoveNext runs one step and Current() says what to wait for. Write them
// as C++20 coroutines returning Routine and driven by co_yield:
//
//   Routine Fade(Ref<SpriteRenderer> r, float seconds) {
//       co_yield WaitForSeconds{seconds};   // scaled time
//       co_yield nullptr;                   // the next frame
//       co_yield WaitForSecondsRealtime{1}; // unscaled time
//       co_yield WaitForFixedUpdate{};      // after the next fixed step
//       co_yield WaitForEndOfFrame{};       // at the end of this frame
//       co_yield ForSeconds(2, action);     // any CustomYieldInstruction
//       co_yield Child(r);                  // a nested routine: runs to its end
//       co_yield otherHandle;               // a started routine: until it ends
//   }
//
// Coding rules for coroutine routines:
// - take parameters by value (references dangle once the caller returns);
//   hold engine objects as Ref<T>;
// - never use a capturing lambda as a coroutine (its captures die with the
//   lambda object);
// - member coroutines may use `this`: the owner's routines are destroyed
//   when it is destroyed or deactivated, before its memory is freed.
// co_await is not supported. A routine object is single-use: Reset throws
// NotSupportedException. Current() before the first MoveNext is null.
// Hand-written routine classes implement IEnumerator directly.
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace qm {

class ScriptBehaviour;
class IEnumerator;
struct CoroutineState;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

// A wait with a keep-waiting test: polled at the yield itself, then once per
// frame (after Update) until it answers false.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() = 0;
};

// Handle to a started routine; empty when the start failed.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<CoroutineState> s) : _state(std::move(s)) {}
    // True until the routine ends or is stopped.
    bool IsRunning() const;
    explicit operator bool() const { return static_cast<bool>(_state); }
    bool operator==(const Coroutine& o) const { return _state == o._state; }
    const std::shared_ptr<CoroutineState>& State() const { return _state; }

private:
    std::shared_ptr<CoroutineState> _state;
};

enum class YieldKind {
    Null,                    // the next frame
    WaitForSeconds,
    WaitForSecondsRealtime,
    WaitForFixedUpdate,
    WaitForEndOfFrame,
    Custom,
    Coroutine,               // another started routine
    Nested,                  // a routine started by the yield itself
};

struct YieldValue {
    YieldKind kind = YieldKind::Null;
    float seconds = 0.0f;
    std::shared_ptr<CustomYieldInstruction> custom;
    Coroutine coroutine;
    std::shared_ptr<IEnumerator> nested;

    bool IsNull() const { return kind == YieldKind::Null; }
    static YieldValue Of(YieldKind kind, float seconds = 0.0f) {
        YieldValue v;
        v.kind = kind;
        v.seconds = seconds;
        return v;
    }
};

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs one step; false when the routine has ended.
    virtual bool MoveNext() = 0;
    virtual const YieldValue& Current() const = 0;
    virtual void Reset();
};

class Routine final : public IEnumerator {
public:
    struct promise_type {
        YieldValue current;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) { return Set({}); }
        std::suspend_always yield_value(WaitForSeconds w) { return Set(YieldValue::Of(YieldKind::WaitForSeconds, w.seconds)); }
        std::suspend_always yield_value(WaitForSecondsRealtime w) {
            return Set(YieldValue::Of(YieldKind::WaitForSecondsRealtime, w.seconds));
        }
        std::suspend_always yield_value(WaitForFixedUpdate) { return Set(YieldValue::Of(YieldKind::WaitForFixedUpdate)); }
        std::suspend_always yield_value(WaitForEndOfFrame) { return Set(YieldValue::Of(YieldKind::WaitForEndOfFrame)); }
        std::suspend_always yield_value(std::shared_ptr<CustomYieldInstruction> c) {
            YieldValue v = YieldValue::Of(YieldKind::Custom);
            v.custom = std::move(c);
            return Set(std::move(v));
        }
        template <class T>
            requires std::is_base_of_v<CustomYieldInstruction, std::decay_t<T>>
        std::suspend_always yield_value(T&& instruction) {
            return yield_value(std::shared_ptr<CustomYieldInstruction>(
                std::make_shared<std::decay_t<T>>(std::forward<T>(instruction))));
        }
        std::suspend_always yield_value(Coroutine c) {
            YieldValue v = YieldValue::Of(YieldKind::Coroutine);
            v.coroutine = std::move(c);
            return Set(std::move(v));
        }
        std::suspend_always yield_value(Routine&& nested);
        std::suspend_always yield_value(std::shared_ptr<IEnumerator> nested) {
            YieldValue v = YieldValue::Of(YieldKind::Nested);
            v.nested = std::move(nested);
            return Set(std::move(v));
        }

        // Routines are driven by co_yield only.
        template <class U>
        std::suspend_never await_transform(U&&) = delete;

    private:
        std::suspend_always Set(YieldValue v) {
            current = std::move(v);
            return {};
        }
    };

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() override;

    bool MoveNext() override;
    const YieldValue& Current() const override;
    bool Done() const { return !_handle || _handle.done(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    std::coroutine_handle<promise_type> _handle;
};

inline std::suspend_always Routine::promise_type::yield_value(Routine&& nested) {
    return yield_value(std::shared_ptr<IEnumerator>(std::make_shared<Routine>(std::move(nested))));
}

}  // namespace qm
