#pragma once
// Runs an AnimatorController on its object: once per frame, before
// LateUpdate, each layer advances its state (and the state it is
// blending to), fires at most one transition, and applies the clips to the
// object's hierarchy. Parameters are read and written by name or by
// StringToHash of the name; an unknown parameter logs a warning once per
// name and reads as 0/false.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace qm {

struct AnimatorStateInfo {
    int32_t fullPathHash = 0;   // "Layer.State"
    int32_t shortNameHash = 0;  // "State"
    int32_t tagHash = 0;
    float normalizedTime = 0.0f;  // not clamped: 2.5 is half-way through the third loop
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    // The state's short name or its full path.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const { return StringToHash(tag) == tagHash; }
    int32_t nameHash() const { return fullPathHash; }
};

class Animator : public Behaviour {
    QM_OBJECT(Animator, Behaviour)
public:
    AnimatorController* runtimeAnimatorController() const { return _controller.Get(); }
    void SetRuntimeAnimatorController(AnimatorController* controller);
    float speed() const { return _speed; }
    void SetSpeed(float value) { _speed = value; }
    static int32_t StringToHash(std::string_view name) { return qm::StringToHash(name); }

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int32_t id, float value) { SetFloat(id, value, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int32_t id, int value) { SetInteger(id, value, {}); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int32_t id, bool value) { SetBool(id, value, {}); }
    void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
    void SetTrigger(int32_t id) { SetTriggerValue(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
    void ResetTrigger(int32_t id) { SetTriggerValue(id, false, {}); }
    float GetFloat(std::string_view name) const { return GetValue(StringToHash(name), name); }
    float GetFloat(int32_t id) const { return GetValue(id, {}); }
    int GetInteger(std::string_view name) const;
    int GetInteger(int32_t id) const;
    bool GetBool(std::string_view name) const { return GetValue(StringToHash(name), name) != 0.0f; }
    bool GetBool(int32_t id) const { return GetValue(id, {}) != 0.0f; }
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }

    int layerCount() const { return static_cast<int>(_layers.size()); }
    std::string GetLayerName(int layer) const;
    // Out-of-range layers give an empty state info.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Jumps to a state now (unknown names log a warning and change nothing).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = 0);
    // Back to the default states and parameter defaults.
    void Rebind();

    // One step of dt seconds (the frame loop calls it with the frame time).
    void Update(float deltaTime);
    static void UpdateAll();
    // Joins the frame (idempotent; the module entry calls it): every enabled
    // animator, then every animation, on EngineHooks::animate.
    static void Install();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterDeserialize() override { _built = false; }

private:
    struct LayerState {
        int current = -1;
        float time = 0.0f;  // normalised
        int next = -1;
        float nextTime = 0.0f;
        float transitionElapsed = 0.0f;
        float transitionDuration = 0.0f;
    };
    void Build() const;
    int FindParameter(int32_t hash, std::string_view name) const;
    void SetFloat(int32_t id, float value, std::string_view name);
    void SetInteger(int32_t id, int value, std::string_view name);
    void SetBool(int32_t id, bool value, std::string_view name);
    void SetTriggerValue(int32_t id, bool value, std::string_view name);
    float GetValue(int32_t id, std::string_view name) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    void StartTransition(size_t layer, const AnimatorStateTransition& t, int destination);
    AnimatorStateInfo Info(size_t layer, int state, float time) const;
    float StateLength(size_t layer, int state) const;

    Ref<AnimatorController> _controller;
    float _speed = 1.0f;
    mutable bool _built = false;
    mutable std::vector<float> _values;
    mutable std::vector<LayerState> _layers;
    mutable std::unordered_set<std::string> _warned;
};

// The older single-clip player: plays one clip at a time, looping or once.
class Animation : public Behaviour {
    QM_OBJECT(Animation, Behaviour)
public:
    AnimationClip* clip() const { return _clip.Get(); }
    void SetClip(AnimationClip* clip) { _clip = clip; }
    const std::vector<Ref<AnimationClip>>& clips() const { return _clips; }
    void AddClip(AnimationClip* clip);
    AnimationClip* GetClip(std::string_view name) const;
    bool playAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool value) { _playAutomatically = value; }
    bool isPlaying() const { return _playing.Get() != nullptr; }
    bool IsPlaying(std::string_view name) const;
    // The default clip; false when there is none.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    float time() const { return _time; }
    void Update(float deltaTime);
    static void UpdateAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<AnimationClip> _clip;
    std::vector<Ref<AnimationClip>> _clips;
    bool _playAutomatically = true;
    Ref<AnimationClip> _playing;
    float _time = 0.0f;
};

}  // namespace qm
