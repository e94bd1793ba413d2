/*
 * Drives the game from start to shutdown: Start resets the world, Frame advances it by one step,
 * and Run repeats Frame until a quit or the frame limit. Frame sets the clocks first, because the
 * callbacks, hooks and routines it then calls read them through Time. Behaviours reach the
 * per-frame passes only through RunStart, which Dispatch relies on. The state is static and
 * shared, so there is one engine per process and Start must come before Frame. User callbacks go
 * through FrameLoop::Guard, so one that throws does not stop the rest.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ObjectModel.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace qm {

EngineEvent<> Application::quitting;
EngineEvent<bool> Application::focusChanged;

namespace {

using Clock = std::chrono::steady_clock;
// Taken during static initialisation, so real time counts from program load and not from
// Engine::Start.
const Clock::time_point g_startup = Clock::now();

struct HookEntry {
    RuntimeInitializeLoadType phase;
    LoadPhases::Hook hook;
    const char* name;
};

// A function-local static is built on first use, so a hook can be added from another file's static
// initialiser whatever the initialisation order.
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}

bool g_running = false;
// The snapshot Dispatch walks. It is kept between passes so its storage is reused, and one pass
// must end before the next fills it.
std::vector<ScriptBehaviour*> g_frameList;

// The values index both BITS in Dispatch and ObjectModel::passes, so the three orders must agree.
// They are positions, unlike the bit masks of the same names in ScriptBehaviour.
enum FrameCallback { FIXED_UPDATE, UPDATE, LATE_UPDATE, ON_GUI };

// Every live behaviour, for the application-wide messages.
std::vector<ScriptBehaviour*> AllBehaviours() {
    std::vector<ScriptBehaviour*> out;
    for (Object* o : Object::FindObjectsByType(ScriptBehaviour::StaticType(), true))
        out.push_back(static_cast<ScriptBehaviour*>(o));
    return out;
}

}  // namespace

// Calls one callback on every started, enabled behaviour in execution order.
void FrameLoop::Dispatch(int callback) {
    static const uint8_t BITS[] = {ScriptBehaviour::FIXED_UPDATE, ScriptBehaviour::UPDATE, ScriptBehaviour::LATE_UPDATE,
                                   ScriptBehaviour::ON_GUI};
    uint8_t bit = BITS[callback];
    ObjectModel& m = ObjectModel::Get();
    // Behaviours stopped before the pass are not in it.
    m.CompactFrameLists();
    // Callbacks may start, stop or destroy behaviours, which changes the live list. Walking a copy
    // keeps the loop valid, and a behaviour added during the pass first takes part in the next
    // one.
    g_frameList = m.passes[static_cast<size_t>(callback)];
    for (size_t i = 0; i < g_frameList.size(); ++i) {
        // Its flags and its vtable pointer may lie on two cache lines.
        if (i + ObjectModel::PREFETCH_AHEAD < g_frameList.size()) {
            const ScriptBehaviour* ahead = g_frameList[i + ObjectModel::PREFETCH_AHEAD];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->_running);
        }
        ScriptBehaviour* b = g_frameList[i];
        // Destroyed and disabled behaviours are no longer running.
        if (!b->_running || !b->isEnabledInWorld() || (b->_emptyCallbacks & bit)) continue;
        Guard(b, [b, callback] {
            switch (callback) {
                case FIXED_UPDATE: b->FixedUpdate(); break;
                case UPDATE: b->Update(); break;
                case LATE_UPDATE: b->LateUpdate(); break;
                default: b->OnGUI(); break;
            }
        });
        // The bit was clear before the call, so it was set while the callback ran. The behaviour
        // then leaves this pass and costs nothing in later frames.
        if (b->_emptyCallbacks & bit) m.LeavePass(b, bit);
    }
}

void FrameLoop::RunPendingStarts() {
    ObjectModel& m = ObjectModel::Get();
    // A Start may queue further behaviours. Moving the queue out first keeps the inner loop's
    // vector untouched, and the outer loop goes on until no new ones appear, so they start in the
    // same call.
    while (!m.startQueue.empty()) {
        auto queue = std::move(m.startQueue);
        m.startQueue.clear();
        for (ScriptBehaviour* b : queue) b->RunStart();
    }
}

void ScriptBehaviour::RunStart() {
    // Cleared before the checks, so a behaviour that was disabled while waiting is no longer
    // marked as queued and can be queued again later.
    _startQueued = false;
    if (!IsAlive() || _started || !isEnabledInWorld()) return;
    // Set before the call, so a Start that throws is not run a second time.
    _started = true;
    if (!(_emptyCallbacks & START)) FrameLoop::Guard(this, [this] { Start(); });
    // Start may have destroyed or disabled its own behaviour, so both are checked again before it
    // joins the passes. One whose Start threw still joins.
    if (IsAlive() && isEnabledInWorld()) ObjectModel::Get().AddRunning(this);
}

// ---- FrameLoop -----------------------------------------------------------------------

void FrameLoop::LogGuarded(const std::exception& e, const Object* context) { Debug::LogException(e, context); }

void FrameLoop::SendCameraEvent(GameObject* cameraObject, CameraEvent e) {
    if (!cameraObject || !cameraObject->IsAlive()) return;
    // Iterates over a copy, since a callback may add or remove components on the camera's object.
    for (Component* c : std::vector<Component*>(cameraObject->components())) {
        auto* b = dynamic_cast<ScriptBehaviour*>(c);
        if (!b || !b->IsAlive() || !b->isEnabledInWorld()) continue;
        Guard(b, [b, e] {
            switch (e) {
                case CameraEvent::PreCull: b->OnPreCull(); break;
                case CameraEvent::PreRender: b->OnPreRender(); break;
                case CameraEvent::PostRender: b->OnPostRender(); break;
            }
        });
    }
}

// ---- load phases ---------------------------------------------------------------------

bool LoadPhases::Add(RuntimeInitializeLoadType phase, Hook hook, const char* name) {
    // Phase and function together form the key: one function may be added to two phases, and the
    // name plays no part.
    for (const auto& h : Hooks())
        if (h.phase == phase && h.hook == hook) return false;
    Hooks().push_back({phase, hook, name});
    return true;
}

void LoadPhases::Run(RuntimeInitializeLoadType phase) {
    // A hook may call Add, which could reallocate the list. The copy keeps the loop valid, and a
    // hook added now waits for the next Run of its phase.
    auto hooks = Hooks();
    for (const auto& h : hooks)
        if (h.phase == phase) FrameLoop::Guard(nullptr, h.hook);
}

size_t LoadPhases::Count(RuntimeInitializeLoadType phase) {
    size_t n = 0;
    for (const auto& h : Hooks())
        if (h.phase == phase) ++n;
    return n;
}

// ---- Engine ---------------------------------------------------------------------------

void Engine::Start(const EngineOptions& options) {
    if (g_running) Shutdown();
    ObjectModel::Get().Reset();
    RoutineScheduler::Get().Reset();
    Time::ResetAll();
    // Must follow ResetAll, which switches the simulated clock off.
    Time::_simulatedClock = options.fixedFrameDelta.has_value();
    Application::_isPlaying = true;
    Application::_isQuitting = false;
    Application::_quitRequested = false;
    Application::_exitCode = 0;
    g_running = true;
    if (options.runLoadPhases) {
        LoadPhases::Run(RuntimeInitializeLoadType::SubsystemRegistration);
        LoadPhases::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
    }
    std::optional<std::string> first = options.firstScene;
    // A name wins over an index. With three scenes in the list, indices 0 to 2 are valid; 3 is
    // logged and the engine starts with no first scene loaded.
    if (!first && options.firstSceneIndex) {
        auto& loader = ObjectModel::Get().loader;
        auto list = loader.buildList ? loader.buildList() : std::vector<std::string>{};
        int index = *options.firstSceneIndex;
        if (index >= 0 && index < static_cast<int>(list.size())) first = list[static_cast<size_t>(index)];
        else Debug::LogError("Cannot load scene " + std::to_string(index) + ": it is not in the build list");
    }
    if (first) SceneManager::LoadSceneNow(*first, LoadSceneMode::Single);
    if (options.runLoadPhases) LoadPhases::Run(RuntimeInitializeLoadType::AfterSceneLoad);
}

void Engine::Frame(float unscaledDelta, std::optional<float> scaledDelta) {
    ObjectModel& m = ObjectModel::Get();
    RoutineScheduler& routines = RoutineScheduler::Get();

    // A NaN, infinite or negative delta counts as 0, so the clocks never run backwards.
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    // With a maximum of 0.1 and a time scale of 0.5, a delta of 0.4 gives 0.1 unscaled and 0.05
    // scaled, while simulated real time still advances by the full 0.4. A given scaledDelta skips
    // both the cap and the scale.
    float unscaled = std::min(unscaledDelta, Time::_maximumDeltaTime);
    float scaled = scaledDelta ? std::max(0.0f, std::isfinite(*scaledDelta) ? *scaledDelta : 0.0f) : unscaled * Time::_timeScale;
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = unscaled;
    Time::_deltaTime = scaled;
    Time::_unscaledTime += unscaled;
    Time::_time += scaled;
    Time::_simulatedRealtime += unscaledDelta;

    EngineHooks::frameStart.Invoke();
    FrameLoop::RunPendingStarts();

    // Fixed steps catch the fixed time up with the scaled time.
    const double step = Time::_fixedDeltaTime;
    // With a step of 0.02, fixed time 0 and scaled time 0.05, two steps run (0.02 and 0.04) and
    // the remaining 0.01 carries over. The small tolerance keeps rounding in the summed deltas
    // from pushing a step that is just due into the next frame.
    while (Time::_fixedTime + step <= Time::_time + 1e-7) {
        Time::_fixedTime += step;
        // While this is set, Time::deltaTime and Time::time answer with the fixed values, for the
        // physics hook and the routines as well as FixedUpdate.
        Time::_inFixedStep = true;
        FrameLoop::RunPendingStarts();
        FrameLoop::Dispatch(FIXED_UPDATE);
        EngineHooks::physicsStep.Invoke(static_cast<float>(step));
        ++routines.fixedStepCount;
        routines.StepFixed();
        Time::_inFixedStep = false;
    }

    FrameLoop::RunPendingStarts();
    FrameLoop::Dispatch(UPDATE);
    routines.StepFrame();
    routines.RunInvokes();
    EngineHooks::animate.Invoke();
    FrameLoop::Dispatch(LATE_UPDATE);
    EngineHooks::render.Invoke();
    FrameLoop::Dispatch(ON_GUI);

    routines.StepEndOfFrame();
    m.ProcessDestroyQueue();
    m.ProcessSceneQueue();
    EngineHooks::endOfFrame.Invoke();
    // Comes last, because the lists and queues above hold raw pointers and test IsAlive on
    // destroyed objects, whose memory must last until then.
    m.FlushGraveyard();
}

int Engine::Run(const EngineOptions& options) {
    Start(options);
    auto last = Clock::now();
    int frames = 0;
    // The request is tested between frames only, so a frame under way completes. A quit requested
    // while Start loads the first scene means no frame runs at all.
    while (!Application::_quitRequested && (options.maxFrames <= 0 || frames < options.maxFrames)) {
        float dt;
        if (options.fixedFrameDelta) {
            dt = *options.fixedFrameDelta;
        } else {
            // The pacer holds each frame to its slot after the last; the first
            // frame has no last frame to wait for.
            if (frames > 0 && Application::_targetFrameRate > 0 && Application::_vSyncCount == 0) {
                auto target = last + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / Application::_targetFrameRate));
                std::this_thread::sleep_until(target);
            }
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        Frame(dt);
        ++frames;
    }
    // Read before Shutdown, so a Quit called from OnApplicationQuit no longer alters the returned
    // code.
    int code = Application::_exitCode;
    Shutdown();
    return code;
}

void Engine::Shutdown() {
    // A second call does nothing, so a test may shut down by hand before its host is destroyed.
    if (!g_running) return;
    Application::_isQuitting = true;
    for (ScriptBehaviour* b : AllBehaviours()) FrameLoop::Guard(b, [b] { b->OnApplicationQuit(); });
    Application::quitting.Invoke();
    ObjectModel::Get().DestroyEverything();
    // Follows the destruction, so routines and delayed calls added by OnDestroy are dropped too.
    RoutineScheduler::Get().Reset();
    EngineHooks::shutdown.Invoke();
    ObjectModel::Get().Reset();
    Application::_isPlaying = false;
    g_running = false;
}

bool Engine::IsRunning() { return g_running; }

void Engine::SetApplicationFocus(bool hasFocus) {
    // Repeated notifications of the same state are dropped. The flag changes before the messages
    // go out, so callbacks already read the new value.
    if (Application::_isFocused == hasFocus) return;
    Application::_isFocused = hasFocus;
    for (ScriptBehaviour* b : AllBehaviours())
        if (b->IsAlive()) FrameLoop::Guard(b, [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
    Application::focusChanged.Invoke(hasFocus);
}

void Engine::SetApplicationPause(bool paused) {
    // No pause state is kept, so every call sends the message. The IsAlive test covers a behaviour
    // destroyed by an earlier one's callback.
    for (ScriptBehaviour* b : AllBehaviours())
        if (b->IsAlive()) FrameLoop::Guard(b, [b, paused] { b->OnApplicationPause(paused); });
}

EngineTestHost::EngineTestHost() : EngineTestHost([] {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}()) {}

EngineTestHost::EngineTestHost(EngineOptions options) {
    // Having a value here makes Start choose the simulated clock. Step passes its own delta, so
    // the amount itself does not set the frame length.
    if (!options.fixedFrameDelta) options.fixedFrameDelta = 1.0f / 60.0f;
    Engine::Start(options);
}

EngineTestHost::~EngineTestHost() { Engine::Shutdown(); }

void EngineTestHost::Step(int frames, float unscaledDelta, std::optional<float> scaledDelta) {
    for (int i = 0; i < frames; ++i) Engine::Frame(unscaledDelta, scaledDelta);
}

// ---- Time ---------------------------------------------------------------------------

float Time::deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
// Fixed time trails scaled time, so code inside a fixed step sees the time of that step and not of
// the frame.
double Time::timeAsDouble() { return _inFixedStep ? _fixedTime : _time; }

double Time::realtimeSinceStartupAsDouble() {
    if (_simulatedClock) return _simulatedRealtime;
    return std::chrono::duration<double>(Clock::now() - g_startup).count();
}

void Time::SetFixedDeltaTime(float value) {
    // Written as a negated comparison so that NaN is refused as well. The old value stays when
    // this throws.
    if (!(value > 0.0f) || !std::isfinite(value)) throw ArgumentOutOfRangeException("fixedDeltaTime", "The fixed step must be above 0.");
    _fixedDeltaTime = value;
}

void Time::SetMaximumDeltaTime(float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) throw ArgumentOutOfRangeException("maximumDeltaTime", "The largest frame step must be above 0.");
    _maximumDeltaTime = value;
}

void Time::SetTimeScale(float value) {
    // Zero is allowed here and pauses scaled time.
    if (!(value >= 0.0f) || !std::isfinite(value)) throw ArgumentOutOfRangeException("timeScale", "Time scale must be 0 or more.");
    _timeScale = value;
}

void Time::ResetAll() {
    _unscaledDeltaTime = _deltaTime = 0.0f;
    _fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
    _maximumDeltaTime = DEFAULT_MAXIMUM_DELTA_TIME;
    _timeScale = 1.0f;
    _time = _unscaledTime = _fixedTime = _levelLoadTime = 0.0;
    _frameCount = 0;
    _inFixedStep = false;
    _simulatedClock = false;
    _simulatedRealtime = 0.0;
}

void Stopwatch::Start() {
    // Starting a running watch keeps its original start point, so no time is lost.
    if (_running) return;
    _start = Clock::now();
    _running = true;
}
void Stopwatch::Stop() {
    if (!_running) return;
    // Runs add up: 2 s, a stop of any length, then 1 s more reads 3 s.
    _accumulated += Clock::now() - _start;
    _running = false;
}
void Stopwatch::Reset() {
    _accumulated = {};
    _running = false;
}
void Stopwatch::Restart() {
    // Reset also clears the running flag; without that, Start would return early and keep the old
    // start point.
    Reset();
    Start();
}
double Stopwatch::ElapsedSeconds() const {
    auto d = _accumulated + (_running ? Clock::now() - _start : Clock::duration{});
    return std::chrono::duration<double>(d).count();
}
int64_t Stopwatch::ElapsedTicks() const {
    auto d = _accumulated + (_running ? Clock::now() - _start : Clock::duration{});
    // Ticks here are nanoseconds. A running watch can be read without stopping it.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}
Stopwatch Stopwatch::StartNew() {
    Stopwatch s;
    s.Start();
    return s;
}

// ---- Application ---------------------------------------------------------------------

void Application::Quit(int exitCode) {
    // Only records the request, so the caller goes on running. If called again, the last exit code
    // wins.
    _quitRequested = true;
    _exitCode = exitCode;
}

std::string Application::version() { return Platform::Version(); }
bool Application::isMobilePlatform() { return Platform::IsMobilePlatform(); }
bool Application::isEditor() { return Platform::IsEditor(); }
bool Application::isDebugBuild() { return Platform::IsDebugBuild(); }

}  // namespace qm
