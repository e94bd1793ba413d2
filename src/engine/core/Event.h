#pragma once
// A multicast engine event. Handlers run by their place (lower first, 0 when
// none is given), then in subscription order, on the main thread; a handler
// added or removed during a raise takes effect at the next raise. Plain
// function handlers can be removed by the function itself, and
// EnsureSubscribed adds one only when it is not there yet.
#include <cstdint>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

#include "engine/base/Debug.h"

namespace qm {

template <class... Args>
class EngineEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Function = void (*)(Args...);

    // Returns a token for Unsubscribe. Plain functions (and lambdas without
    // captures) are also remembered by address for Unsubscribe(fn).
    template <class F>
    uint64_t Subscribe(F&& handler, int place = 0) {
        Function fn = nullptr;
        if constexpr (std::is_convertible_v<F, Function>) fn = static_cast<Function>(handler);
        auto at = _entries.end();
        while (at != _entries.begin() && std::prev(at)->place > place) --at;
        _entries.insert(at, Entry{++_nextToken, fn, place, Handler(std::forward<F>(handler))});
        return _nextToken;
    }
    // Subscribes the function unless it is subscribed already (at any place):
    // the way a module joins a hook, however often its set-up runs. True when
    // it was added.
    bool EnsureSubscribed(Function fn, int place = 0) {
        if (!fn) return false;
        for (const Entry& e : _entries)
            if (e.fn == fn) return false;
        Subscribe(fn, place);
        return true;
    }
    void Unsubscribe(uint64_t token) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->token == token) {
                _entries.erase(it);
                return;
            }
    }
    // Removes the last subscription of the function.
    void Unsubscribe(Function fn) {
        if (!fn) return;  // capturing handlers are stored without a function
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
            if (it->fn == fn) {
                _entries.erase(std::next(it).base());
                return;
            }
    }
    void Clear() { _entries.clear(); }
    size_t Count() const { return _entries.size(); }

    // Each handler is guarded: an exception is logged and the others still run.
    void Invoke(Args... args) const {
        if (_entries.empty()) return;
        auto snapshot = _entries;
        for (const auto& e : snapshot) {
            try {
                e.handler(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            } catch (...) {
                Debug::Write(LogType::Exception, "unknown exception");
            }
        }
    }

private:
    struct Entry {
        uint64_t token;
        Function fn;
        int place;
        Handler handler;
    };
    std::vector<Entry> _entries;
    uint64_t _nextToken = 0;
};

}  // namespace qm
