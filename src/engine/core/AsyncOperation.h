#pragma once
// An operation that goes on over frames: an asynchronous scene load
// (SceneManager::LoadSceneAsync). It never finishes inside the call that
// starts it: at the end of that frame the scene is built (its objects do not
// wake yet; progress 0.9), and at the end of the next frame, when activation
// is allowed, it is activated as a LoadScene would (Awake, OnEnable,
// sceneLoaded), after which the operation is done (progress 1) and completed
// is raised. Loads activate in the order they were started; one held back
// holds back those after it. Frame time plays no part, so a load finishes in
// a paused game too. A routine waits for it with `co_yield operation;`.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace qm {

class AsyncOperation : public CustomYieldInstruction {
public:
    // 0 when started, 0.9 once built and waiting for activation, 1 when done.
    float progress() const { return _progress; }
    bool isDone() const { return _isDone; }
    // When false, a built scene waits (progress 0.9) until it is set true;
    // the activation follows at the end of that frame.
    bool allowSceneActivation() const { return _allowSceneActivation; }
    void SetAllowSceneActivation(bool value) { _allowSceneActivation = value; }
    // Raised once, on the main thread, when the operation is done. A load
    // that failed (logged) is done too, with no scene loaded.
    EngineEvent<AsyncOperation*> completed;

    bool keepWaiting() override { return !_isDone; }

private:
    friend class ObjectModel;
    float _progress = 0.0f;
    bool _isDone = false;
    bool _allowSceneActivation = true;
};

}  // namespace qm
