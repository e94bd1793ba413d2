#pragma once
// Runtime: the static hub through which code that is no scene component takes
// part in the frame loop. Three hidden components on the persistent object
// "Runtime Update Pump" raise its callback lists: the early pump (lowest
// execution order) before every other component's Update and LateUpdate, the
// update pump among the ordinary components, the late pump after all others.
// Subscribe and unsubscribe from any thread; raises run on the main thread.
#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Scene.h"
#include "framework/runtime/Callback.h"

namespace qm {

// The platform numbering of the players and editors.
enum class RuntimePlatform : int32_t {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

class Runtime {
public:
    Runtime() = delete;

    static inline CallbackList<> AwakeCallback;
    static inline CallbackList<> StartCallback;
    static inline CallbackList<> OnEnableCallback;
    static inline CallbackList<> OnDisableCallback;
    static inline CallbackList<> UpdateCallback;
    static inline CallbackList<> LateUpdateCallback;
    static inline CallbackList<> FixedUpdateCallback;
    static inline CallbackList<bool> OnApplicationFocusCallback;
    static inline CallbackList<bool> OnApplicationPauseCallback;
    static inline CallbackList<> OnApplicationQuitCallback;
    static inline CallbackList<> OnGUICallback;
    static inline CallbackList<> OnPreCullCallback;
    static inline CallbackList<> OnPreRenderCallback;
    static inline CallbackList<> OnPostRenderCallback;
    static inline CallbackList<> BeforeUpdateCallback;
    static inline CallbackList<> AfterUpdateCallback;
    static inline CallbackList<> BeforeLateUpdateCallback;
    static inline CallbackList<> AfterLateUpdateCallback;

    // The platform the predicates read (test seam: SetPlatformForTesting).
    static RuntimePlatform Platform();
    static void SetPlatformForTesting(std::optional<RuntimePlatform> platform);

    static bool IsWindows();
    static bool IsOSX();
    static bool IsLinux();
    static bool IsAndroid();
    static bool IsIOS();
    static bool IsEditor();
    static bool IsWebGL();
    static bool IsStandalone();
    static bool IsMobile();
    static bool IsConsole();
    static bool IsDebug();
    static bool IsPlaying();

    static bool IsShuttingDown();
    // Play started in the editor and the scene active at registration is
    // still the active one. Logs an error before Register has run.
    static bool StartedInThisSceneFromEditor();

    // Registration-phase hook. Repeating it keeps the one pump and one
    // subscription of each handler.
    static void Register();

    // The pump object; null before Register.
    static GameObject* PumpObject() { return _pumpObject.Get(); }

    class RuntimeEarlyUpdatePump : public ScriptBehaviour {
        QM_OBJECT(RuntimeEarlyUpdatePump, ScriptBehaviour)
    public:
        void Update() override { BeforeUpdateCallback.Raise(); }
        void LateUpdate() override { BeforeLateUpdateCallback.Raise(); }
    };

    class RuntimeUpdatePump : public ScriptBehaviour {
        QM_OBJECT(RuntimeUpdatePump, ScriptBehaviour)
    public:
        void Start() override { StartCallback.Raise(); }
        void Update() override { UpdateCallback.Raise(); }
        void FixedUpdate() override { FixedUpdateCallback.Raise(); }
        void LateUpdate() override { LateUpdateCallback.Raise(); }
        void OnApplicationFocus(bool hasFocus) override { OnApplicationFocusCallback.Raise(hasFocus); }
        void OnApplicationPause(bool paused) override { OnApplicationPauseCallback.Raise(paused); }
        void OnApplicationQuit() override { OnApplicationQuitCallback.Raise(); }
        void OnGUI() override { OnGUICallback.Raise(); }
        void OnPreCull() override { OnPreCullCallback.Raise(); }
        void OnPreRender() override { OnPreRenderCallback.Raise(); }
        void OnPostRender() override { OnPostRenderCallback.Raise(); }

    protected:
        void Awake() override { AwakeCallback.Raise(); }
        void OnEnable() override { OnEnableCallback.Raise(); }
        void OnDisable() override { OnDisableCallback.Raise(); }
    };

    class RuntimeLateUpdatePump : public ScriptBehaviour {
        QM_OBJECT(RuntimeLateUpdatePump, ScriptBehaviour)
    public:
        void Update() override { AfterUpdateCallback.Raise(); }
        void LateUpdate() override { AfterLateUpdateCallback.Raise(); }
    };

private:
    static bool CheckInitialized();
    static void OnQuitting();
    static void OnActiveSceneChanged(Scene from, Scene to);
    static void ClearAll();

    static inline Scene _startingScene{};
    static inline std::atomic<bool> _isShuttingDown{false};
    static inline Ref<GameObject> _pumpObject;
    static inline std::optional<RuntimePlatform> _platformOverride;
};

}  // namespace qm
