/*
 * Registers the engine core's object classes, and then three value types, with the reflection
 * system when the module entry runs.
 */
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_core) {
    RegisterTypes<Object, GameObject, Component, Behaviour, ScriptBehaviour, Transform, ScriptableObject>();
    RegisterTypes<HideFlags, LoadSceneMode, Space>();
}
