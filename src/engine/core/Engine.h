#pragma once
// The engine loop. One frame, in order:
//   1. time advances; EngineHooks::frameStart (input events)
//   2. pending Starts
//   3. zero or more fixed steps, each: FixedUpdate, EngineHooks::physicsStep
//      (the physics step and its contact messages), routines waiting for
//      the fixed step. None at time scale 0.
//   4. pending Starts of objects made during the fixed steps; Update
//   5. routines resumed for the next frame and timed waits; delayed calls
//   6. EngineHooks::animate; LateUpdate
//   7. EngineHooks::render (cameras send their callbacks with
//      FrameLoop::SendCameraEvent); OnGUI
//   8. end of frame: routines waiting for it, deferred and delayed destroys,
//      scene loads; EngineHooks::endOfFrame; memory of destroyed objects is
//      freed
// The modules' steps within the hooks are placed below (EngineHooks); the
// whole frame with them is listed in docs/DEVELOPING.md.
// Every callback and routine step is guarded (FrameLoop::Guard): an
// exception is logged with the object's path and the frame goes on.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class Object;
class GameObject;

// Hooks for modules above the core. Each module joins its hooks once, from
// its module entry (EnsureSubscribed); where two steps share a hook and their
// order matters, each takes its place below, so the order never depends on
// who subscribed first. A handler subscribed without a place (0) runs after
// them, in subscription order.
struct EngineHooks {
    static inline EngineEvent<> frameStart;
    static inline EngineEvent<float> physicsStep;  // argument: the fixed step
    static inline EngineEvent<> animate;
    static inline EngineEvent<> render;
    static inline EngineEvent<> endOfFrame;         // after destroys and scene loads
    static inline EngineEvent<> shutdown;           // after every object is gone

    // frameStart: the input pump (events of the frame), then the audio clocks.
    static constexpr int INPUT_PUMP_PLACE = -20;
    static constexpr int AUDIO_CLOCKS_PLACE = -10;
    // animate: interpolated physics poses, then animators and animations,
    // which may move the same objects and so have the last word.
    static constexpr int PHYSICS_INTERPOLATION_PLACE = -20;
    static constexpr int ANIMATION_PLACE = -10;
    // render: the pipeline's frame (screen clear, cameras, overlays).
    static constexpr int RENDER_PIPELINE_PLACE = -10;
    // endOfFrame: voices brought in line, before the app presents the frame.
    static constexpr int AUDIO_VOICES_PLACE = -10;
};

enum class CameraEvent { PreCull, PreRender, PostRender };

class FrameLoop {
public:
    // Runs f; an exception is logged with the context object's path.
    template <class F>
    static void Guard(const Object* context, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogGuarded(e, context);
        } catch (...) {
            LogGuarded(std::runtime_error("unknown exception"), context);
        }
    }
    // Sends OnPreCull/OnPreRender/OnPostRender to the active behaviours of
    // the object (a camera's object).
    static void SendCameraEvent(GameObject* cameraObject, CameraEvent e);

private:
    friend class Engine;
    static void LogGuarded(const std::exception& e, const Object* context);
    static void Dispatch(int callback);
    static void RunPendingStarts();
};

// The three load-time phases. Registration runs before any scene loads and
// before any object wakes (objects made then can be made persistent);
// BeforeSceneLoad before the first scene; AfterSceneLoad after it.
enum class RuntimeInitializeLoadType { SubsystemRegistration = 0, BeforeSceneLoad = 1, AfterSceneLoad = 2 };

class LoadPhases {
public:
    using Hook = void (*)();
    // Adds a hook once: adding the same hook to the same phase again changes
    // nothing and returns false. Modules add theirs in their registration entry.
    static bool Add(RuntimeInitializeLoadType phase, Hook hook, const char* name);
    static void Run(RuntimeInitializeLoadType phase);
    static size_t Count(RuntimeInitializeLoadType phase);
};

struct EngineOptions {
    // First scene by name, else by build index (none: start with an empty scene).
    // Every field has a default initialiser, so partial designated
    // initialisers ({.maxFrames = 3}) compile without missing-field warnings.
    std::optional<std::string> firstScene{};
    std::optional<int> firstSceneIndex{};
    bool runLoadPhases = true;
    // Headless: this many seconds per frame instead of the real clock, and
    // real time advances with it (deterministic runs).
    std::optional<float> fixedFrameDelta{};
    // Stop after this many frames (0: until Application::Quit).
    int maxFrames = 0;
};

class Engine {
public:
    // Resets the world to one empty scene, runs the registration and
    // before-scene phases, loads the first scene and runs the after-scene phase.
    static void Start(const EngineOptions& options = {});
    // One frame. unscaledDelta is capped by Time::maximumDeltaTime; a given
    // scaledDelta replaces unscaledDelta * timeScale.
    static void Frame(float unscaledDelta, std::optional<float> scaledDelta = std::nullopt);
    // Runs frames until quit (or maxFrames), then shuts down; returns the exit code.
    static int Run(const EngineOptions& options);
    // The quit sequence: OnApplicationQuit, quitting, every object destroyed.
    static void Shutdown();
    static bool IsRunning();
    // Platform notifications: every behaviour gets OnApplicationFocus / OnApplicationPause.
    static void SetApplicationFocus(bool hasFocus);
    static void SetApplicationPause(bool paused);
};

// Steps the engine by hand in tests: Start on construction (no load phases
// unless asked), Shutdown on destruction. Real time follows unscaled time.
class EngineTestHost {
public:
    EngineTestHost();
    explicit EngineTestHost(EngineOptions options);
    ~EngineTestHost();
    EngineTestHost(const EngineTestHost&) = delete;
    EngineTestHost& operator=(const EngineTestHost&) = delete;

    // n frames of unscaledDelta each (scaled by the time scale, or by the
    // given scaled delta).
    void Step(int frames = 1, float unscaledDelta = 1.0f / 60.0f, std::optional<float> scaledDelta = std::nullopt);
};

}  // namespace qm
