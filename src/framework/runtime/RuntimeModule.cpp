/*
 * Registers the framework's run-time types with the engine's type registry and hooks three
 * start-up functions into the subsystem registration phase.
 */
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "framework/runtime/CoroutineUtils.h"
#include "framework/runtime/ResolutionOption.h"
#include "framework/runtime/Runtime.h"
#include "framework/runtime/SceneUtils.h"
#include "framework/runtime/ScopedState.h"
#include "framework/runtime/ScriptableEnum.h"
#include "framework/runtime/Timer.h"

QM_MODULE(framework_runtime) {
    RegisterTypes<Runtime::RuntimeEarlyUpdatePump, Runtime::RuntimeUpdatePump, Runtime::RuntimeLateUpdatePump>();
    RegisterTypes<CoroutineUtils::CorooutineHolder, ScriptableEnum>();
    RegisterTypes<Timer, ResolutionOption, SceneReference, OptionalSettings, PrefabGUID, InlineDataType>();
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &Runtime::Register, "Runtime::Register");
    // ScriptableEnum and SceneUtils keep their caches in static members, so these hooks reset them
    // at the start of a run: one marks the enum registry stale, the other drops the cached camera.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &ScriptableEnum::Init, "ScriptableEnum::Init");
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &SceneUtils::Init, "SceneUtils::Init");
}
