#pragma once
// Internal: the routine runner and the delayed calls, stepped by the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Routine.h"

namespace qm {

struct CoroutineState {
    ScriptBehaviour* owner = nullptr;
    // The owner's anchor, emptied when the owner dies: a routine whose owner
    // is gone never steps again, whatever path destroyed the owner.
    std::shared_ptr<ObjectAnchor> ownerAnchor;
    std::shared_ptr<IEnumerator> routine;
    YieldValue waiting;
    int32_t yieldFrame = 0;
    int64_t yieldFixedStep = 0;
    uint64_t yieldPass = 0;  // the resume pass in which it last yielded
    double resumeAt = 0.0;
    bool finished = false;
    bool stopped = false;
    bool stepping = false;
    std::shared_ptr<CoroutineState> child;  // a nested routine it waits for
    std::vector<std::weak_ptr<CoroutineState>> waiters;
};

class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    std::shared_ptr<CoroutineState> Start(ScriptBehaviour* owner, std::shared_ptr<IEnumerator> routine);
    void Stop(const std::shared_ptr<CoroutineState>& s);

    // Stages of the frame.
    void StepFrame();
    void StepFixed();
    void StepEndOfFrame();
    void RunInvokes();

    void Reset();
    size_t Count() const { return _all.size(); }

    struct InvokeEntry {
        ScriptBehaviour* owner;
        std::shared_ptr<ObjectAnchor> ownerAnchor;
        std::string name;
        std::function<void()> action;
        double due;
        float repeatRate;  // <= 0: once
        uint32_t epoch;    // the owner's invoke epoch when made
        bool cancelled = false;
    };
    // Still to run: not cancelled, by one by name or by its owner's CancelInvoke().
    static bool Pending(const InvokeEntry& e) {
        return !e.cancelled && e.ownerAnchor->object && e.epoch == e.owner->_invokeEpoch;
    }
    // Marks a pending call done; its owner is alive.
    static void Retire(InvokeEntry& e) {
        e.cancelled = true;
        --e.owner->_pendingInvokes;
    }
    std::vector<InvokeEntry> invokes;
    int64_t fixedStepCount = 0;

private:
    void Advance(const std::shared_ptr<CoroutineState>& s);
    void Finish(const std::shared_ptr<CoroutineState>& s);
    template <class Ready>
    void Resume(Ready&& ready);

    static bool OwnerAlive(const CoroutineState& s) { return !s.ownerAnchor || s.ownerAnchor->object; }

    std::vector<std::shared_ptr<CoroutineState>> _all;
    uint64_t _pass = 0;
};

}  // namespace qm
