#include "engine/ui/PersistentEvent.h"

#include "engine/base/Debug.h"
#include "engine/reflect/Type.h"

namespace qm {

namespace {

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
        .Value("EventDefined", PersistentListenerMode::EventDefined).Value("Void", PersistentListenerMode::Void)
        .Value("Object", PersistentListenerMode::Object).Value("Int", PersistentListenerMode::Int)
        .Value("Float", PersistentListenerMode::Float).Value("String", PersistentListenerMode::String)
        .Value("Bool", PersistentListenerMode::Bool);
}
QM_REGISTER_ENUM(PersistentCallState) {
    e.Name("PersistentCallState")
        .Value("Off", PersistentCallState::Off).Value("EditorAndRuntime", PersistentCallState::EditorAndRuntime)
        .Value("RuntimeOnly", PersistentCallState::RuntimeOnly);
}

QM_REGISTER(ArgumentCache) {
    t.Name("ArgumentCache")
        .Field<&ArgumentCache::m_ObjectArgument>("m_ObjectArgument")
        .Field<&ArgumentCache::m_IntArgument>("m_IntArgument")
        .Field<&ArgumentCache::m_FloatArgument>("m_FloatArgument")
        .Field<&ArgumentCache::m_StringArgument>("m_StringArgument")
        .Field<&ArgumentCache::m_BoolArgument>("m_BoolArgument");
}

QM_REGISTER(PersistentCall) {
    t.Name("PersistentCall")
        .Field<&PersistentCall::m_Target>("m_Target")
        .Field<&PersistentCall::m_MethodName>("m_MethodName")
        .Field<&PersistentCall::m_Mode>("m_Mode")
        .Field<&PersistentCall::m_Arguments>("m_Arguments")
        .Field<&PersistentCall::m_CallState>("m_CallState");
}

QM_REGISTER(PersistentEventBase) { t.Name("PersistentEventBase").Field<&PersistentEventBase::m_PersistentCalls>("m_PersistentCalls"); }
QM_REGISTER(PersistentEvent) { t.Name("PersistentEvent"); }
QM_REGISTER(PersistentEventBool) { t.Name("PersistentEvent<bool>"); }
QM_REGISTER(PersistentEventInt) { t.Name("PersistentEvent<int>"); }
QM_REGISTER(PersistentEventFloat) { t.Name("PersistentEvent<float>"); }
QM_REGISTER(PersistentEventString) { t.Name("PersistentEvent<string>"); }
QM_REGISTER(PersistentEventVector2) { t.Name("PersistentEvent<Vector2>"); }

Object* PersistentEventBase::GetPersistentTarget(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
    return m_PersistentCalls[static_cast<size_t>(index)].m_Target.Get();
}

std::string PersistentEventBase::GetPersistentMethodName(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return {};
    return m_PersistentCalls[static_cast<size_t>(index)].m_MethodName;
}

void PersistentEventBase::AddPersistentListener(Object* target, std::string methodName, PersistentListenerMode mode) {
    PersistentCall c;
    c.m_Target = target;
    c.m_MethodName = std::move(methodName);
    c.m_Mode = mode;
    m_PersistentCalls.push_back(std::move(c));
}

void PersistentEventBase::InvokePersistent(const std::vector<std::any>& dynamic) const {
    if (m_PersistentCalls.empty()) return;
    auto calls = m_PersistentCalls;
    for (const PersistentCall& c : calls) {
        if (c.m_CallState == PersistentCallState::Off) continue;
        Object* target = c.m_Target.Get();
        if (!target) continue;
        const MethodInfo* m = target->GetType().FindMethod(c.m_MethodName);
        std::vector<std::any> args;
        switch (c.m_Mode) {
            case PersistentListenerMode::EventDefined: args = dynamic; break;
            case PersistentListenerMode::Void: break;
            case PersistentListenerMode::Object: args.emplace_back(c.m_Arguments.m_ObjectArgument.Get()); break;
            case PersistentListenerMode::Int: args.emplace_back(c.m_Arguments.m_IntArgument); break;
            case PersistentListenerMode::Float: args.emplace_back(c.m_Arguments.m_FloatArgument); break;
            case PersistentListenerMode::String: args.emplace_back(c.m_Arguments.m_StringArgument); break;
            case PersistentListenerMode::Bool: args.emplace_back(c.m_Arguments.m_BoolArgument); break;
        }
        if (!m || m->parameterCount != args.size()) {
            Debug::LogWarning("UI event: " + target->GetType().FullName() + " has no method " + c.m_MethodName + " taking " +
                                  std::to_string(args.size()) + " argument(s)",
                              target);
            continue;
        }
        void* self = m->declaringType->FromObject(target);
        InvokeGuarded([&] { m->invoke(self, args); });
    }
}

}  // namespace qm
