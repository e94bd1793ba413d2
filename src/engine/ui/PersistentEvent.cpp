/*
 * Runs the calls stored with an event by finding each target's method by name through reflection,
 * and registers the types that hold those calls. InvokePersistent receives the event's arguments
 * as std::any values, builds an argument list according to the call's mode, checks its length
 * against the method and runs it through InvokeGuarded. A call that is off, has no target or does
 * not fit its method is skipped, and the loop goes on.
 */
#include "engine/ui/PersistentEvent.h"

#include "engine/base/Debug.h"
#include "engine/reflect/Type.h"

namespace qm {

namespace {

// Turns whatever a listener throws into a log entry, so that the loop in InvokePersistent reaches
// the next call. The second handler takes thrown values that do not derive from std::exception.
void InvokeGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::Write(LogType::Exception, "unknown exception in a UI event listener");
    }
}

}  // namespace

QM_REGISTER_ENUM(PersistentListenerMode) {
    e.Name("PersistentListenerMode")
        .Values(QM_ENUMERATORS(PersistentListenerMode, EventDefined, Void, Object, Int, Float, String, Bool));
}
QM_REGISTER_ENUM(PersistentCallState) {
    e.Name("PersistentCallState").Values(QM_ENUMERATORS(PersistentCallState, Off, EditorAndRuntime, RuntimeOnly));
}

QM_REGISTER(ArgumentCache) {
    t.Name("ArgumentCache")
        .Field<&ArgumentCache::objectArgument>("objectArgument")
        .Field<&ArgumentCache::intArgument>("intArgument")
        .Field<&ArgumentCache::floatArgument>("floatArgument")
        .Field<&ArgumentCache::stringArgument>("stringArgument")
        .Field<&ArgumentCache::boolArgument>("boolArgument");
}

QM_REGISTER(PersistentCall) {
    t.Name("PersistentCall")
        .Field<&PersistentCall::target>("target")
        .Field<&PersistentCall::methodName>("methodName")
        .Field<&PersistentCall::mode>("mode")
        .Field<&PersistentCall::arguments>("arguments")
        .Field<&PersistentCall::callState>("callState");
}

QM_REGISTER(PersistentEventBase) { t.Name("PersistentEventBase").Field<&PersistentEventBase::persistentCalls>("persistentCalls"); }
QM_REGISTER(PersistentEvent) { t.Name("PersistentEvent"); }
QM_REGISTER(PersistentEventBool) { t.Name("PersistentEvent<bool>"); }
QM_REGISTER(PersistentEventInt) { t.Name("PersistentEvent<int>"); }
QM_REGISTER(PersistentEventFloat) { t.Name("PersistentEvent<float>"); }
QM_REGISTER(PersistentEventString) { t.Name("PersistentEvent<string>"); }
QM_REGISTER(PersistentEventVector2) { t.Name("PersistentEvent<Vector2>"); }

// Null means either an index out of range or a call without a live target.
Object* PersistentEventBase::GetPersistentTarget(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
    return persistentCalls[static_cast<size_t>(index)].target.Get();
}

std::string PersistentEventBase::GetPersistentMethodName(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return {};
    return persistentCalls[static_cast<size_t>(index)].methodName;
}

// Arguments and call state keep their defaults, so a call added with mode Int passes 0 until its
// entry in persistentCalls is changed.
void PersistentEventBase::AddPersistentListener(Object* target, std::string methodName, PersistentListenerMode mode) {
    PersistentCall c;
    c.target = target;
    c.methodName = std::move(methodName);
    c.mode = mode;
    persistentCalls.push_back(std::move(c));
}

void PersistentEventBase::InvokePersistent(const std::vector<std::any>& dynamic) const {
    if (persistentCalls.empty()) return;
    // A listener may add or remove persistent calls; looping over the member itself would then
    // leave c dangling.
    auto calls = persistentCalls;
    for (const PersistentCall& c : calls) {
        // Only Off is tested: EditorAndRuntime and RuntimeOnly both run.
        if (c.callState == PersistentCallState::Off) continue;
        Object* target = c.target.Get();
        if (!target) continue;
        const MethodInfo* m = target->GetType().FindMethod(c.methodName);
        std::vector<std::any> args;
        switch (c.mode) {
            case PersistentListenerMode::EventDefined: args = dynamic; break;
            case PersistentListenerMode::Void: break;
            // A null object still counts as one argument.
            case PersistentListenerMode::Object: args.emplace_back(c.arguments.objectArgument.Get()); break;
            case PersistentListenerMode::Int: args.emplace_back(c.arguments.intArgument); break;
            case PersistentListenerMode::Float: args.emplace_back(c.arguments.floatArgument); break;
            case PersistentListenerMode::String: args.emplace_back(c.arguments.stringArgument); break;
            case PersistentListenerMode::Bool: args.emplace_back(c.arguments.boolArgument); break;
        }
        // The count must match exactly: with EventDefined a bool event supplies one argument, so a
        // method without parameters gets the warning. Types are not compared here.
        if (!m || m->parameterCount != args.size()) {
            Debug::LogWarning("UI event: " + target->GetType().FullName() + " has no method " + c.methodName + " taking " +
                                  std::to_string(args.size()) + " argument(s)",
                              target);
            continue;
        }
        // invoke takes an untyped pointer, so the Object pointer is first converted by the type
        // that declares the method.
        void* self = m->declaringType->FromObject(target);
        InvokeGuarded([&] { m->invoke(self, args); });
    }
}

}  // namespace qm
