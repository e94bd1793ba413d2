#pragma once
// Comparable callbacks and the lock-free multicast lists of the frame-loop hub.
//
// A Callback is a function plus an optional target, compared by both, so the
// same callback can be unsubscribed later:
//   Callback<>(&Tick)                         a plain function
//   Callback<>::Bind<&Spring::Step>(spring)   a member function bound to an object
//   Callback<bool>(&OnFocus, context)          a function taking a target pointer
//
// A CallbackList publishes an immutable list through a shared_ptr: subscribe
// and unsubscribe build a new list and swap it in (safe from any thread); a
// raise holds the list it read when it began, so no list is freed under it
// and changes made during a raise count from the next one. A short lock
// guards the pointer itself, since ThreadSanitizer reports races inside
// GCC 12's std::atomic<std::shared_ptr>.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Exceptions.h"

namespace qm {

template <class... Args>
class Callback {
public:
    using Function = void (*)(Args...);
    using TargetFunction = void (*)(void* target, Args...);

    // A null function or target is refused (ArgumentNullException): it could
    // only fail later, inside a raise.
    Callback(Function f) : _thunk(&CallFunction), _function(reinterpret_cast<void (*)()>(Checked(f))) {}  // NOLINT
    Callback(TargetFunction f, void* target)
        : _thunk(&CallTargetFunction), _function(reinterpret_cast<void (*)()>(Checked(f))), _target(target) {}

    template <auto Method, class C>
    static Callback Bind(C* target) {
        Checked(target);
        Callback c;
        c._thunk = &CallMember<Method, C>;
        c._target = target;
        return c;
    }

    // The two function kinds are called directly: one indirect call each.
    void operator()(Args... args) const {
        if (_thunk == &CallTargetFunction) reinterpret_cast<TargetFunction>(_function)(_target, args...);
        else if (_thunk == &CallFunction) reinterpret_cast<Function>(_function)(args...);
        else _thunk(*this, args...);
    }
    bool operator==(const Callback& other) const {
        return _thunk == other._thunk && _function == other._function && _target == other._target;
    }
    void* Target() const { return _target; }

private:
    Callback() = default;
    using Thunk = void (*)(const Callback&, Args...);

    template <class P>
    static P Checked(P p) {
        if (!p) throw ArgumentNullException("callback");
        return p;
    }

    static void CallFunction(const Callback& c, Args... args) { reinterpret_cast<Function>(c._function)(args...); }
    static void CallTargetFunction(const Callback& c, Args... args) {
        reinterpret_cast<TargetFunction>(c._function)(c._target, args...);
    }
    template <auto Method, class C>
    static void CallMember(const Callback& c, Args... args) {
        (static_cast<C*>(c._target)->*Method)(args...);
    }

    Thunk _thunk = nullptr;
    void (*_function)() = nullptr;  // the plain function, stored untyped for comparison
    void* _target = nullptr;
};

template <class... Args>
class CallbackList {
public:
    using Entry = Callback<Args...>;
    using List = std::vector<Entry>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Appends; the same callback may be subscribed more than once.
    void Subscribe(const Entry& callback) {
        std::lock_guard lock(_mutex);
        Append(callback);
    }

    // Appends unless an equal callback is subscribed already: the way a
    // module joins a list, however often its set-up runs. True when added.
    bool EnsureSubscribed(const Entry& callback) {
        std::lock_guard lock(_mutex);
        if (_list)
            for (const Entry& e : *_list)
                if (e == callback) return false;
        Append(callback);
        return true;
    }

    // Removes the last equal callback; nothing when there is none. An emptied
    // list becomes no list.
    void Unsubscribe(const Entry& callback) {
        std::lock_guard lock(_mutex);
        if (!_list) return;
        size_t i = _list->size();
        while (i > 0 && !((*_list)[i - 1] == callback)) --i;
        if (i == 0) return;
        if (_list->size() == 1) {
            _list.reset();
            return;
        }
        auto next = std::make_shared<List>(*_list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i - 1));
        _list = std::move(next);
    }

    void Clear() {
        std::lock_guard lock(_mutex);
        _list.reset();
    }

    // Calls every subscriber in order with the arguments. An exception ends
    // the raise and propagates; the list stays as it is.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = Snapshot();
        if (!list) return;
        for (const Entry& e : *list) e(args...);
    }

    bool IsEmpty() const { return Snapshot() == nullptr; }
    size_t Count() const {
        auto list = Snapshot();
        return list ? list->size() : 0;
    }

private:
    // Under the lock.
    void Append(const Entry& callback) {
        auto next = std::make_shared<List>(_list ? *_list : List{});
        next->push_back(callback);
        _list = std::move(next);
    }

    // The published list; the lock is held only to copy the pointer, never
    // while a subscriber runs.
    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(_mutex);
        return _list;
    }

    mutable std::mutex _mutex;
    std::shared_ptr<const List> _list;
};

}  // namespace qm
