#pragma once
// The running application: quitting, focus and pause, frame-rate settings.
// Quit asks the loop to finish the current frame; then every behaviour gets
// OnApplicationQuit, `quitting` is raised and every object is destroyed.
// Objects created during shutdown are destroyed too.
#include <string>

#include "engine/core/Event.h"

namespace qm {

class Application {
public:
    static bool isPlaying() { return _isPlaying; }
    static bool isQuitting() { return _isQuitting; }
    static bool isFocused() { return _isFocused; }
    static void Quit(int exitCode = 0);
    static bool quitRequested() { return _quitRequested; }
    static int exitCode() { return _exitCode; }

    // -1: as fast as the platform allows (or vsync).
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    // 0: no vsync; n: wait for n vertical blanks.
    static int vSyncCount() { return _vSyncCount; }
    static void SetVSyncCount(int n) { _vSyncCount = n < 0 ? 0 : n; }

    // Platform facts; the answers come from Platform.
    static std::string version();
    static bool isMobilePlatform();
    static bool isEditor();
    static bool isDebugBuild();

    static EngineEvent<> quitting;
    static EngineEvent<bool> focusChanged;

private:
    friend class Engine;
    static inline bool _isPlaying = false;
    static inline bool _isQuitting = false;
    static inline bool _isFocused = true;
    static inline bool _quitRequested = false;
    static inline int _exitCode = 0;
    static inline int _targetFrameRate = -1;
    static inline int _vSyncCount = 1;
};

}  // namespace qm
