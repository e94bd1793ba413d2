#pragma once
// A multicast engine event. Handlers run in subscription order on the main
// thread; a handler added or removed during a raise takes effect at the next
// raise. Plain function handlers can be removed by the function itself, so
// "unsubscribe, then subscribe" never holds one twice.
#include <cstdint>
#include <functional>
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
    uint64_t Subscribe(F&& handler) {
        Function fn = nullptr;
        if constexpr (std::is_convertible_v<F, Function>) fn = static_cast<Function>(handler);
        _entries.push_back({++_nextToken, fn, Handler(std::forward<F>(handler))});
        return _nextToken;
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
        Handler handler;
    };
    std::vector<Entry> _entries;
    uint64_t _nextToken = 0;
};

}  // namespace qm
