/*
 * Keeps one process-wide queue of posted work, timers and pollers, and drains it in Pump. Post,
 * After and AddPoller only store a callable under the lock; it runs later, on whichever thread
 * calls Pump. Delay joins this to tasks: its timer completes a TaskSource, which posts the waiting
 * coroutines back to the same queue.
 */
#include "engine/netcode/Task.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"

namespace qm {

namespace {

struct Timer {
    double due;
    uint64_t order;
    std::function<void()> work;
};

// The mutex guards every field and is released before any stored callable runs, so callables may
// themselves post, add timers or remove pollers.
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<Timer> timers;
    std::vector<std::pair<uint64_t, std::function<void()>>> pollers;
    // Shared by timers and pollers, and incremented before use, so 0 is never handed out as a
    // token.
    uint64_t nextToken = 0;
    std::function<double()> clock;
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

void Guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::Write(LogType::Exception, "unknown exception");
    }
}

void PumpFromFrame() { MainThread::Pump(); }

}  // namespace

void MainThread::Post(std::function<void()> work) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(work));
}

double MainThread::Now() {
    auto& q = TheQueue();
    std::function<double()> clock;
    {
        std::lock_guard lock(q.mutex);
        clock = q.clock;
    }
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void MainThread::SetClockForTesting(std::function<double()> clock) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.clock = std::move(clock);
}

void MainThread::After(double seconds, std::function<void()> work) {
    // Read before locking: Now takes the same non-recursive mutex.
    double due = Now() + seconds;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.timers.push_back({due, ++q.nextToken, std::move(work)});
}

uint64_t MainThread::AddPoller(std::function<void()> poll) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pollers.emplace_back(++q.nextToken, std::move(poll));
    return q.nextToken;
}

void MainThread::RemovePoller(uint64_t token) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.pollers, [&](const auto& p) { return p.first == token; });
}

void MainThread::Pump() {
    auto& q = TheQueue();
    std::vector<std::pair<uint64_t, std::function<void()>>> pollers;
    {
        std::lock_guard lock(q.mutex);
        // Runs from a copy, so a poller removed during this pass may still run once more.
        pollers = q.pollers;
    }
    for (auto& [token, poll] : pollers) Guarded(poll);

    double now = Now();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(q.mutex);
        work.swap(q.posted);
        std::vector<Timer> due;
        for (auto it = q.timers.begin(); it != q.timers.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = q.timers.erase(it);
            } else {
                ++it;
            }
        }
        // Earliest due first, ties in the order they were added: (due 2.0, order 5), (2.0, 7),
        // (1.5, 9) run as 9, 5, 7. All follow the work already posted.
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& t : due) work.push_back(std::move(t.work));
    }
    for (auto& w : work) Guarded(w);
    // Resumptions queued by that work; bounded, so work that keeps queueing
    // itself waits for the next pump.
    for (int round = 0; round < 64; ++round) {
        {
            std::lock_guard lock(q.mutex);
            if (q.posted.empty()) break;
            // Without this, the swap would put finished work back into the queue to run again.
            work.clear();
            work.swap(q.posted);
        }
        for (auto& w : work) Guarded(w);
    }
}

void MainThread::AttachToFrameLoop() {
    EngineHooks::frameStart.EnsureSubscribed(&PumpFromFrame);
}

Task<void> Delay(int milliseconds) {
    TaskSource<void> source;
    // The copied source shares its state with the returned task. Negative delays count as 0, yet
    // even those wait for a Pump; 1500 becomes 1.5 seconds.
    MainThread::After(std::max(0, milliseconds) / 1000.0, [source]() mutable { source.SetResult(); });
    return source.GetTask();
}

}  // namespace qm
