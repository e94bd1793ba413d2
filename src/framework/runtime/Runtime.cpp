/*
 * Connects the static callback lists to the engine and answers questions about platform and play
 * state. Register has to run first: it resets the state, subscribes to quitting and scene changes,
 * and creates the object whose components raise the lists. Quitting then marks the shutdown and
 * empties the lists, and leaving the starting scene forgets it. The platform predicates go through
 * Platform(), or look at the same override, so a test can steer them together.
 */
#include "framework/runtime/Runtime.h"

#include <limits>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"

namespace qm {

// The extreme execution orders here and on the late pump make the Before and After lists bracket
// the other components; the order in which Register adds the pumps doesn't matter for that.
QM_REGISTER(Runtime::RuntimeEarlyUpdatePump) {
    t.Name("RuntimeEarlyUpdatePump").Namespace("Runtime").ExecutionOrder(std::numeric_limits<int32_t>::min());
}
QM_REGISTER(Runtime::RuntimeUpdatePump) { t.Name("RuntimeUpdatePump").Namespace("Runtime"); }
QM_REGISTER(Runtime::RuntimeLateUpdatePump) {
    t.Name("RuntimeLateUpdatePump").Namespace("Runtime").ExecutionOrder(std::numeric_limits<int32_t>::max());
}

RuntimePlatform Runtime::Platform() {
    // An override wins. Without one the answer is either Android or LinuxPlayer, so the predicates
    // for the other platforms, IsEditor among them, are false.
    if (_platformOverride) return *_platformOverride;
    return qm::Platform::IsMobilePlatform() ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer;
}

// Passing nullopt goes back to the detected platform.
void Runtime::SetPlatformForTesting(std::optional<RuntimePlatform> platform) { _platformOverride = platform; }

namespace {
bool Is(RuntimePlatform p, std::initializer_list<RuntimePlatform> any) {
    for (RuntimePlatform a : any)
        if (a == p) return true;
    return false;
}
}  // namespace

bool Runtime::IsWindows() { return Is(Platform(), {RuntimePlatform::WindowsPlayer, RuntimePlatform::WindowsEditor}); }
bool Runtime::IsOSX() { return Is(Platform(), {RuntimePlatform::OSXPlayer, RuntimePlatform::OSXEditor}); }
bool Runtime::IsLinux() { return Is(Platform(), {RuntimePlatform::LinuxPlayer, RuntimePlatform::LinuxEditor}); }
bool Runtime::IsAndroid() { return Platform() == RuntimePlatform::Android; }
bool Runtime::IsIOS() { return Platform() == RuntimePlatform::IPhonePlayer; }
bool Runtime::IsEditor() {
    return Is(Platform(), {RuntimePlatform::WindowsEditor, RuntimePlatform::OSXEditor, RuntimePlatform::LinuxEditor});
}
bool Runtime::IsWebGL() { return Platform() == RuntimePlatform::WebGLPlayer; }
bool Runtime::IsStandalone() {
    return Is(Platform(), {RuntimePlatform::WindowsPlayer, RuntimePlatform::OSXPlayer, RuntimePlatform::LinuxPlayer});
}
bool Runtime::IsMobile() {
    // Without an override the engine is asked directly, not through Platform().
    return _platformOverride ? Is(*_platformOverride, {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer})
                             : Application::isMobilePlatform();
}
bool Runtime::IsConsole() { return false; }
bool Runtime::IsDebug() { return Application::isDebugBuild(); }
bool Runtime::IsPlaying() { return Application::isPlaying(); }

// The flag stays set until the next Register, so it counts only while playing.
bool Runtime::IsShuttingDown() { return IsPlaying() && _isShuttingDown.load(); }

bool Runtime::CheckInitialized() {
    if (_pumpObject) return true;
    Debug::LogError("Runtime is not initialized. Make sure Runtime is only accessed in Play Mode.");
    return false;
}

// The initialization check stands first so that a call made too early logs its error on every
// platform.
bool Runtime::StartedInThisSceneFromEditor() { return CheckInitialized() && IsEditor() && _startingScene.IsValid(); }

void Runtime::Register() {
    // These resets run on every call, before the early return below, so a repeated registration
    // starts with a cleared flag and the currently active scene.
    _isShuttingDown = false;
    _startingScene = SceneManager::GetActiveScene();
    Application::quitting.EnsureSubscribed(&OnQuitting);
    SceneManager::activeSceneChanged.EnsureSubscribed(&OnActiveSceneChanged);
    // A second registration in the same world keeps the pump it has: two
    // pumps would raise every list twice per frame.
    if (_pumpObject) return;
    GameObject* pump = GameObject::Create("Runtime Update Pump");
    // Stored before the components are added, so code that runs during AddComponent already finds
    // Runtime initialized.
    _pumpObject = pump;
    Object::DontDestroyOnLoad(pump);
    pump->SetHideFlags(HideFlags::HideInHierarchy);
    pump->AddComponent<RuntimeUpdatePump>();
    pump->AddComponent<RuntimeEarlyUpdatePump>();
    pump->AddComponent<RuntimeLateUpdatePump>();
}

// The lists are static and live as long as the process. A new list must be added here too, or its
// subscribers survive quitting.
void Runtime::ClearAll() {
    AwakeCallback.Clear();
    StartCallback.Clear();
    OnEnableCallback.Clear();
    OnDisableCallback.Clear();
    UpdateCallback.Clear();
    LateUpdateCallback.Clear();
    FixedUpdateCallback.Clear();
    OnApplicationFocusCallback.Clear();
    OnApplicationPauseCallback.Clear();
    OnApplicationQuitCallback.Clear();
    OnGUICallback.Clear();
    OnPreCullCallback.Clear();
    OnPreRenderCallback.Clear();
    OnPostRenderCallback.Clear();
    BeforeUpdateCallback.Clear();
    AfterUpdateCallback.Clear();
    BeforeLateUpdateCallback.Clear();
    AfterLateUpdateCallback.Clear();
}

void Runtime::OnQuitting() {
    // Set before the lists are emptied, so the shutdown is already visible while they are being
    // cleared.
    _isShuttingDown = true;
    ClearAll();
}

void Runtime::OnActiveSceneChanged(Scene, Scene to) {
    // Forgetting is final until the next Register: after going from scene A to B and back to A,
    // the starting scene stays invalid.
    if (_startingScene.IsValid() && _startingScene != to) _startingScene = Scene{};
}

}  // namespace qm
