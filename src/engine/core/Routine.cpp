/*
 * Steps coroutine frames and runs delayed calls for script behaviours. Start lists a routine with
 * the scheduler and its owner and runs the first step at once; Advance records what the step
 * yielded, and the frame, fixed-step and end-of-frame passes resume the routine through Resume
 * once that wait is over. A wait on another routine is not polled: Finish of the awaited routine
 * advances its waiters. Stop leaves the finishing to Advance while a step is running. Delayed
 * calls sit in a separate list, walked by RunInvokes, and carry their owner's epoch so that they
 * can be cancelled in bulk.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace qm {

void IEnumerator::Reset() { throw NotSupportedException("Routines cannot be reset."); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        // The handle has one owner: were it left in other, both destructors would destroy the same
        // frame.
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    // Cleared first, so what the previous yield held (a custom instruction, a nested routine) is
    // released before the next step runs.
    _handle.promise().current = {};
    _handle.resume();
    if (auto error = _handle.promise().error) {
        // Taken out of the promise before the rethrow, so one failure is reported once. The frame
        // is then at its final suspend point, and a further MoveNext returns false.
        _handle.promise().error = nullptr;
        std::rethrow_exception(error);
    }
    return !_handle.done();
}

const YieldValue& Routine::Current() const {
    static const YieldValue none;
    return _handle && !_handle.done() ? _handle.promise().current : none;
}

bool Coroutine::IsRunning() const { return _state && !_state->finished; }

// ---- scheduler -------------------------------------------------------------------

namespace {
// Polls a custom instruction; one that throws is logged and stops its routine.
bool KeepWaiting(CoroutineState& s) {
    bool keep = false;
    // Starts true and is cleared only after keepWaiting has returned, so an exception that leaves
    // the lambda early is still seen here.
    bool threw = true;
    FrameLoop::Guard(s.owner, [&] {
        keep = s.waiting.custom && s.waiting.custom->keepWaiting();
        threw = false;
    });
    if (threw) s.stopped = true;
    return keep && !threw;
}
}  // namespace

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler s;
    return s;
}

// The first step runs before this returns, so the returned state may already be finished.
std::shared_ptr<CoroutineState> RoutineScheduler::Start(ScriptBehaviour* owner, std::shared_ptr<IEnumerator> routine) {
    auto s = std::make_shared<CoroutineState>();
    s->owner = owner;
    s->routine = std::move(routine);
    if (owner) {
        s->ownerAnchor = owner->Anchor();
        // Known to the owner before its first step, so a first step that stops
        // all routines or destroys the owner ends this one too.
        if (!owner->_routines) owner->_routines = std::make_unique<std::vector<std::shared_ptr<CoroutineState>>>();
        auto& list = *owner->_routines;
        // Finished entries are pruned only when the list would have to grow, which spares most
        // starts the scan.
        if (list.size() == list.capacity()) std::erase_if(list, [](const auto& r) { return r->finished; });
        list.push_back(s);
    }
    _all.push_back(s);
    Advance(s);
    return s;
}

void RoutineScheduler::Stop(const std::shared_ptr<CoroutineState>& s) {
    if (!s || s->finished) return;
    // Marked before the child is stopped: the child's Finish advances this routine as its waiter,
    // and the mark makes Advance end it instead of running another step.
    s->stopped = true;
    if (s->child) Stop(s->child);
    // A coroutine frame cannot be destroyed while it executes. A routine stopped from within its
    // own step is finished by Advance when that step returns.
    if (!s->stepping) Finish(s);
}

void RoutineScheduler::Finish(const std::shared_ptr<CoroutineState>& s) {
    if (s->finished) return;
    // Set before anything is released, because destructors in the frame and resumed waiters may
    // call back into the scheduler; a second Finish then returns at once.
    s->finished = true;
    s->child.reset();
    // The routine's frame (and whatever it holds) goes now, before its owner's memory.
    auto routine = std::move(s->routine);
    s->waiting = {};
    routine.reset();
    // Waiters are weak, so awaiting a routine keeps no one alive. They continue inside this call,
    // without waiting for another pass.
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters)
        if (auto parent = w.lock(); parent && !parent->finished && !parent->stepping) Advance(parent);
}

// Runs steps until the routine ends or yields something that still has to be waited for. Waits
// already over, such as a finished coroutine or an empty nested routine, loop straight into the
// next step.
void RoutineScheduler::Advance(const std::shared_ptr<CoroutineState>& s) {
    while (!s->finished) {
        if (s->stopped || !OwnerAlive(*s)) {
            Finish(s);
            return;
        }
        s->child.reset();
        bool more = false;
        bool failed = false;
        s->stepping = true;
        FrameLoop::Guard(s->owner, [&] {
            try {
                more = s->routine->MoveNext();
            } catch (...) {
                failed = true;
                throw;
            }
        });
        s->stepping = false;
        if (failed || !more || s->stopped) {
            Finish(s);
            return;
        }
        s->waiting = s->routine->Current();
        s->yieldFrame = Time::frameCount();
        s->yieldFixedStep = fixedStepCount;
        // Resume skips routines stamped with the current pass number, so one that yields during a
        // pass is not stepped again in it.
        s->yieldPass = _pass;
        if (std::isnan(s->waiting.seconds)) s->waiting.seconds = 0.0f;  // a NaN wait would never end
        switch (s->waiting.kind) {
            case YieldKind::Null:
            case YieldKind::WaitForFixedUpdate:
            case YieldKind::WaitForEndOfFrame:
                return;
            case YieldKind::WaitForSeconds:
                // For example, 0.5 seconds yielded at time 2.0 gives 2.5, and the first later
                // frame whose time is at least 2.5 resumes the routine.
                s->resumeAt = Time::timeAsDouble() + s->waiting.seconds;
                return;
            case YieldKind::WaitForSecondsRealtime:
                s->resumeAt = Time::realtimeSinceStartupAsDouble() + s->waiting.seconds;
                return;
            case YieldKind::Custom:
                if (KeepWaiting(*s)) return;
                continue;  // done at the yield (or failed: stopped above)
            case YieldKind::Coroutine: {
                auto& target = s->waiting.coroutine.State();
                if (!target || target->finished) continue;
                target->waiters.push_back(s);
                return;
            }
            case YieldKind::Nested: {
                if (!s->waiting.nested) continue;
                // The child shares the owner and takes its first step here. If it ends within that
                // step, the parent goes on at once and loses no frame.
                auto child = Start(s->owner, s->waiting.nested);
                if (child->finished) continue;
                s->child = child;
                child->waiters.push_back(s);
                return;
            }
        }
    }
}

template <class Ready>
void RoutineScheduler::Resume(Ready&& ready) {
    // Routines started meanwhile are appended and wait for the next pass, and
    // a routine that yields during the pass (a waiter resumed by the end of
    // the routine it awaited) waits for the next one too. Finished routines
    // are removed only after the pass.
    ++_pass;
    for (size_t i = 0, n = _all.size(); i < n; ++i) {
        CoroutineState* s = _all[i].get();
        if (s->finished || s->stepping || s->yieldPass == _pass) continue;
        // A step may start routines and so reallocate _all; this copy keeps the state valid
        // throughout.
        std::shared_ptr<CoroutineState> keep = _all[i];
        // With a dead owner the wait is not tested; Advance is called regardless and finishes the
        // routine.
        if (OwnerAlive(*s) && !ready(*s)) continue;
        Advance(keep);
    }
    _all.erase(std::remove_if(_all.begin(), _all.end(), [](const auto& s) { return s->finished; }), _all.end());
}

void RoutineScheduler::StepFrame() {
    int32_t frame = Time::frameCount();
    double time = Time::timeAsDouble();
    double real = Time::realtimeSinceStartupAsDouble();
    Resume([&](CoroutineState& s) {
        // Nothing resumes in the frame it yielded in: a null yielded in frame 10 continues in
        // frame 11 at the earliest.
        if (s.yieldFrame >= frame) return false;
        switch (s.waiting.kind) {
            case YieldKind::Null: return true;
            case YieldKind::WaitForSeconds: return time >= s.resumeAt;
            case YieldKind::WaitForSecondsRealtime: return real >= s.resumeAt;
            case YieldKind::Custom: return !KeepWaiting(s);
            // Fixed-step and end-of-frame waits have their own passes, and waits on routines are
            // ended by Finish.
            default: return false;
        }
    });
}

void RoutineScheduler::StepFixed() {
    Resume([this](CoroutineState& s) {
        // A yield made at step count 4 resumes once the count has reached 5.
        return s.waiting.kind == YieldKind::WaitForFixedUpdate && s.yieldFixedStep < fixedStepCount;
    });
}

void RoutineScheduler::StepEndOfFrame() {
    // No frame test here, so a routine that yields earlier in a frame resumes at the end of that
    // same frame.
    Resume([](CoroutineState& s) { return s.waiting.kind == YieldKind::WaitForEndOfFrame; });
}

void RoutineScheduler::RunInvokes() {
    if (invokes.empty()) return;
    double now = Time::timeAsDouble();
    size_t n = invokes.size();  // calls added by these calls wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        if (!Pending(invokes[i])) {
            invokes[i].cancelled = true;
            continue;
        }
        if (invokes[i].due > now) continue;
        InvokeEntry& e = invokes[i];
        // Action and owner are copied and the entry is updated before the call, since the action
        // may add invokes and move the vector, leaving e dangling.
        auto action = e.action;
        ScriptBehaviour* owner = e.owner;
        // The next due time counts from the last due time, not from now, so the rhythm does not
        // drift. Each entry runs at most once per pass: due at 1.0 with rate 0.5, a pass at 2.2
        // calls it once and sets 1.5, and later passes catch up.
        if (e.repeatRate > 0.0f)
            e.due += e.repeatRate;
        else
            Retire(e);
        FrameLoop::Guard(owner, action);
    }
    // Calls cancelled during the pass (by epoch) go too.
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const auto& e) { return !Pending(e); }), invokes.end());
}

void RoutineScheduler::Reset() {
    // Walks a copy, because stopping a routine advances its waiters, which may start others and
    // grow _all.
    for (auto& s : std::vector<std::shared_ptr<CoroutineState>>(_all)) Stop(s);
    _all.clear();
    for (auto& e : invokes)
        if (Pending(e)) Retire(e);
    invokes.clear();
    fixedStepCount = 0;
}

// ---- ScriptBehaviour ------------------------------------------------------------------

QM_REGISTER(ScriptBehaviour) { t.Name("ScriptBehaviour"); }

Coroutine ScriptBehaviour::StartCoroutine(Routine routine) {
    return StartCoroutine(std::shared_ptr<IEnumerator>(std::make_shared<Routine>(std::move(routine))));
}

Coroutine ScriptBehaviour::StartCoroutine(std::shared_ptr<IEnumerator> routine) {
    if (!routine) throw ArgumentNullException("routine");
    if (!RunsRoutines("start a routine")) return {};
    return Coroutine(RoutineScheduler::Get().Start(this, std::move(routine)));
}

void ScriptBehaviour::StopCoroutine(const Coroutine& routine) {
    auto& s = routine.State();
    // Handles of another behaviour's routines are ignored.
    if (s && s->owner == this) RoutineScheduler::Get().Stop(s);
}

void ScriptBehaviour::StopAllCoroutines() {
    if (!_routines) return;
    // The list is moved out first, since ending a routine can run code that starts a new one on
    // this behaviour and would change the list during the walk.
    auto routines = std::move(*_routines);
    _routines->clear();
    for (auto& s : routines) RoutineScheduler::Get().Stop(s);
}

bool ScriptBehaviour::RunsRoutines(const char* what) const {
    if (IsAlive() && !IsBeingDestroyed() && gameObject() && gameObject()->activeInHierarchy()) return true;
    Debug::LogError("Cannot " + std::string(what) + " on '" + name() + "': " +
                        (IsAlive() && !IsBeingDestroyed() ? "its object is inactive." : "it is destroyed."),
                    this);
    return false;
}

void ScriptBehaviour::AddInvoke(const std::string& methodName, std::function<void()> action, float delay, float repeatRate) {
    if (!RunsRoutines("invoke")) return;
    if (!action) {
        // By name: a registered method of this type without parameters.
        const MethodInfo* m = GetType().FindMethod(methodName);
        if (m && m->parameterCount == 0) action = m->Bind(m->declaringType->FromObject(this));
        if (!action) {
            Debug::LogError("Cannot invoke " + GetType().FullName() + "." + methodName + ": no such method without parameters.", this);
            return;
        }
    }
    // An infinite delay would never come due, and NaN would spoil the due time; both count as 0,
    // as do negative delays below.
    if (!std::isfinite(delay)) delay = 0.0f;
    RoutineScheduler::Get().invokes.push_back({this, Anchor(), methodName, std::move(action),
                                               Time::timeAsDouble() + std::max(delay, 0.0f), repeatRate, _invokeEpoch});
    ++_pendingInvokes;
}

void ScriptBehaviour::Invoke(const std::string& methodName, float delay) { AddInvoke(methodName, {}, delay, 0.0f); }

void ScriptBehaviour::Invoke(std::function<void()> action, float delay) {
    if (!action) throw ArgumentNullException("action");
    AddInvoke({}, std::move(action), delay, 0.0f);
}

void ScriptBehaviour::InvokeRepeating(const std::string& methodName, float delay, float repeatRate) {
    // Written as a negated comparison so that NaN is refused too. A rate of 0 marks a one-time
    // call in AddInvoke.
    if (!(repeatRate > 0.0f) || !std::isfinite(repeatRate))
        throw ArgumentOutOfRangeException("repeatRate", "InvokeRepeating needs a repeat rate above 0.");
    AddInvoke(methodName, {}, delay, repeatRate);
}

void ScriptBehaviour::CancelInvoke() {
    if (_pendingInvokes == 0) return;
    _pendingInvokes = 0;
    // Entries queued under the old epoch stop being pending without a walk over the list;
    // RunInvokes removes them later.
    ++_invokeEpoch;
}

void ScriptBehaviour::CancelInvoke(const std::string& methodName) {
    if (_pendingInvokes == 0) return;
    // Entries are retired in place, not erased, so an invoked action can cancel calls while
    // RunInvokes is walking the list.
    for (auto& e : RoutineScheduler::Get().invokes)
        if (e.owner == this && e.name == methodName && RoutineScheduler::Pending(e)) RoutineScheduler::Retire(e);
}

bool ScriptBehaviour::IsInvoking() const { return _pendingInvokes > 0; }

bool ScriptBehaviour::IsInvoking(const std::string& methodName) const {
    if (_pendingInvokes == 0) return false;
    for (const auto& e : RoutineScheduler::Get().invokes)
        if (e.owner == this && e.name == methodName && RoutineScheduler::Pending(e)) return true;
    return false;
}

}  // namespace qm
