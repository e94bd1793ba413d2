/*
 * Plays animation clips on object hierarchies, either through a layered state machine (Animator)
 * or one clip at a time (Animation). Enabled components add themselves to two shared lists, which
 * the frame hook walks. An Animator builds its parameter values and layer states from the
 * controller on first use, and both arrays run parallel to the controller's lists, so an index
 * found in one is used in the other. Setters only store values; Update later tests them, moves
 * between states and samples clips onto the transforms. Animator times are normalised (1 is one
 * pass of the clip), while Animation counts seconds.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace qm {

QM_REGISTER(Animator) {
    t.Name("Animator")
        .PrivateField<&Animator::_controller>("runtimeAnimatorController", SerializeField{})
        .PrivateField<&Animator::_speed>("speed", SerializeField{});
}
QM_REGISTER(Animation) {
    t.Name("Animation")
        .PrivateField<&Animation::_clip>("clip", SerializeField{})
        .PrivateField<&Animation::_clips>("clips", SerializeField{})
        .PrivateField<&Animation::_playAutomatically>("playAutomatically", SerializeField{});
}

namespace {

// The list holds raw pointers and owns nothing, so an animator has to remove itself when disabled
// or destroyed.
std::vector<Animator*>& Animators() {
    static std::vector<Animator*> v;
    return v;
}
std::vector<Animation*>& Animations() {
    static std::vector<Animation*> v;
    return v;
}

// Where an Animator and an Animation drive the same transform, the Animation's values win because
// it samples last.
void OnAnimate() {
    Animator::UpdateAll();
    Animation::UpdateAll();
}

const std::vector<AnimatorControllerParameter>& NoParameters() {
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}

// Seconds of a clip at a normalised time, looping or held at the end.
float ClipTime(const AnimationClip& clip, float normalized) {
    const float len = clip.length();
    // Written as a negated test so that a NaN length also ends here, not only zero and negative
    // ones.
    if (!(len > 0.0f)) return 0.0f;
    if (clip.loop) {
        // Subtracting the floor keeps the fraction in range for negative times too: 2.5 gives 0.5,
        // and -0.25 gives 0.75. With a 2 second clip those become 1.0 s and 1.5 s.
        const float f = normalized - std::floor(normalized);
        return f * len;
    }
    return std::clamp(normalized, 0.0f, 1.0f) * len;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int32_t h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// Only marks the built state as stale; the next call that needs it rebuilds. Parameter values and
// running blends are lost then, even if the same controller is assigned again.
void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
    _controller = controller;
    _built = false;
}

void Animator::Install() { EngineHooks::animate.EnsureSubscribed(&OnAnimate, EngineHooks::ANIMATION_PLACE); }

void Animator::OnEnable() {
    auto& v = Animators();
    // A second entry would advance this animator twice per frame.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Animator::OnDisable() { std::erase(Animators(), this); }
void Animator::OnDestroy() { std::erase(Animators(), this); }

void Animator::UpdateAll() {
    const float dt = Time::deltaTime();
    // Iterates over a copy, because an update may enable or disable animators and so change the
    // list. The check on each entry skips those that an earlier update in this pass has switched
    // off.
    for (Animator* a : std::vector<Animator*>(Animators()))
        if (a->IsAlive() && a->isActiveAndEnabled()) FrameLoop::Guard(a, [a, dt] { a->Update(dt); });
}

// Const, with mutable members, so that plain getters can trigger it. Every parameter type is
// stored as a float: bools and triggers as 1 or 0, ints by conversion, which is exact up to
// 16,777,216 in magnitude.
void Animator::Build() const {
    // Set before the controller is checked, so an animator without one counts as built and does
    // not retry on each call.
    _built = true;
    _values.clear();
    _layers.clear();
    const AnimatorController* c = _controller.Get();
    if (!c) return;
    for (const auto& p : c->parameters) {
        switch (p.type) {
            case AnimatorControllerParameterType::Float: _values.push_back(p.defaultFloat); break;
            case AnimatorControllerParameterType::Int: _values.push_back(static_cast<float>(p.defaultInt)); break;
            case AnimatorControllerParameterType::Bool: _values.push_back(p.defaultBool ? 1.0f : 0.0f); break;
            case AnimatorControllerParameterType::Trigger: _values.push_back(0.0f); break;
        }
    }
    for (const auto& l : c->layers) {
        LayerState s;
        // The index is -1 when the layer has no states or its named default is not found; Update
        // then skips the layer until Play or CrossFade gives it a state.
        s.current = l.defaultState.empty() ? (l.states.empty() ? -1 : 0) : l.FindState(l.defaultState);
        _layers.push_back(s);
    }
}

// Rebuilds at once instead of waiting for the next use, and drops any blend in progress.
void Animator::Rebind() { Build(); }

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    const AnimatorController* c = _controller.Get();
    return c ? c->parameters : NoParameters();
}

// Returns the index into _values, or -1. Matching is by hash alone, and the first parameter with
// that hash wins.
int Animator::FindParameter(int32_t hash, std::string_view name) const {
    if (!_built) Build();
    const auto& ps = parameters();
    // Bounded by both sizes, since the controller's list can grow after the values were built.
    for (size_t i = 0; i < ps.size() && i < _values.size(); ++i)
        if (ps[i].nameHash() == hash) return static_cast<int>(i);
    // A lookup by id has no name to report, so the hash in decimal becomes both the warning text
    // and the key that limits it to one warning.
    const std::string key = name.empty() ? std::to_string(hash) : std::string(name);
    if (_warned.insert(key).second) Debug::LogWarning("Animator: parameter '" + key + "' does not exist", this);
    return -1;
}

void Animator::SetFloat(int32_t id, float value, std::string_view name) {
    const int i = FindParameter(id, name);
    if (i >= 0) _values[static_cast<size_t>(i)] = value;
}

void Animator::SetInteger(int32_t id, int value, std::string_view name) {
    const int i = FindParameter(id, name);
    if (i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::SetBool(int32_t id, bool value, std::string_view name) {
    const int i = FindParameter(id, name);
    if (i >= 0) _values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// A trigger is stored like a bool; it stays at 1 until a firing transition consumes it or it is
// reset.
void Animator::SetTriggerValue(int32_t id, bool value, std::string_view name) {
    const int i = FindParameter(id, name);
    if (i >= 0) _values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

float Animator::GetValue(int32_t id, std::string_view name) const {
    const int i = FindParameter(id, name);
    return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}

int Animator::GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }

int Animator::GetInteger(int32_t id) const {
    const float v = GetValue(id, {});
    // All parameters share float storage, so a value written with SetFloat may lie outside the int
    // range, where a plain cast would be undefined.
    return Mathf::SaturateToInt(v);
}

std::string Animator::GetLayerName(int layer) const {
    const AnimatorController* c = _controller.Get();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return {};
    return c->layers[static_cast<size_t>(layer)].name;
}

// Gives 0 for a state without a clip, which callers must handle before dividing by it.
float Animator::StateLength(size_t layer, int state) const {
    const AnimatorController* c = _controller.Get();
    if (!c || layer >= c->layers.size() || state < 0) return 0.0f;
    const auto& st = c->layers[layer].states[static_cast<size_t>(state)];
    const AnimationClip* clip = st.motion.Get();
    return clip ? clip->length() : 0.0f;
}

AnimatorStateInfo Animator::Info(size_t layer, int state, float time) const {
    AnimatorStateInfo info;
    const AnimatorController* c = _controller.Get();
    if (!c || layer >= c->layers.size() || state < 0) return info;
    const auto& l = c->layers[layer];
    const auto& st = l.states[static_cast<size_t>(state)];
    info.shortNameHash = StringToHash(st.name);
    // The full path joins layer and state with a dot, for example "Base Layer.Run", and is hashed
    // as one string.
    info.fullPathHash = StringToHash(l.name + "." + st.name);
    info.tagHash = StringToHash(st.tag);
    info.normalizedTime = time;
    info.length = StateLength(layer, state);
    info.speed = st.speed;
    info.loop = st.motion && st.motion->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // Build has to come before the range check: layerCount reads _layers, which is empty until
    // then, so a valid layer would be rejected.
    if (!_built) Build();
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerState& s = _layers[static_cast<size_t>(layer)];
    return Info(static_cast<size_t>(layer), s.current, s.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!_built) Build();
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerState& s = _layers[static_cast<size_t>(layer)];
    // Outside a blend this is a default info, with zero hashes and length.
    return s.next >= 0 ? Info(static_cast<size_t>(layer), s.next, s.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    if (!_built) Build();
    return layer >= 0 && layer < layerCount() && _layers[static_cast<size_t>(layer)].next >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!_built) Build();
    const AnimatorController* c = _controller.Get();
    if (!c || layer < 0 || layer >= layerCount()) return;
    const std::string name(stateName);
    const auto& l = c->layers[static_cast<size_t>(layer)];
    int idx = l.FindState(name);
    // The short name is tried first, then the full path. For "Base Layer.Run" the prefix "Base
    // Layer." is 11 characters long, leaving "Run".
    if (idx < 0 && name.rfind(l.name + ".", 0) == 0) idx = l.FindState(name.substr(l.name.size() + 1));
    if (idx < 0) {
        Debug::LogWarning("Animator: no state '" + name + "' in layer " + l.name, this);
        return;
    }
    LayerState& s = _layers[static_cast<size_t>(layer)];
    s.current = idx;
    s.time = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Cancels a running blend; otherwise the next updates would carry on into its destination and
    // leave the state just chosen.
    s.next = -1;
}

// Builds a temporary transition whose duration is a share of the current state's length: 0.25 on a
// 2 second clip blends for 0.5 s. If the current state has no clip, the length is 0 and the switch
// is immediate. A call during a blend replaces the destination and restarts the blend.
void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer) {
    if (!_built) Build();
    const AnimatorController* c = _controller.Get();
    if (!c || layer < 0 || layer >= layerCount()) return;
    const int idx = c->layers[static_cast<size_t>(layer)].FindState(std::string(stateName));
    if (idx < 0) {
        Debug::LogWarning("Animator: no state '" + std::string(stateName) + "'", this);
        return;
    }
    AnimatorStateTransition t;
    t.duration = normalizedDuration;
    t.hasFixedDuration = false;
    StartTransition(static_cast<size_t>(layer), t, idx);
}

// All conditions must hold, so an empty list passes. A condition on an unknown parameter fails,
// whatever its mode.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = FindParameter(StringToHash(c.parameter), c.parameter);
        if (i < 0) return false;
        const float v = _values[static_cast<size_t>(i)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0.0f; break;
            case AnimatorConditionMode::IfNot: ok = v == 0.0f; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            // Exact float comparison, which suits ints; a computed float seldom matches its
            // threshold exactly.
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Runs only once a transition is certain to fire. Resetting triggers while still testing would
// lose them to a transition that then fails another condition.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    const auto& ps = parameters();
    for (const AnimatorCondition& c : t.conditions)
        for (size_t i = 0; i < ps.size() && i < _values.size(); ++i)
            if (ps[i].name == c.parameter && ps[i].type == AnimatorControllerParameterType::Trigger) _values[i] = 0.0f;
}

void Animator::StartTransition(size_t layer, const AnimatorStateTransition& t, int destination) {
    LayerState& s = _layers[layer];
    const float len = StateLength(layer, s.current);
    const float d = t.hasFixedDuration ? t.duration : t.duration * len;
    const float offset = std::isfinite(t.offset) ? t.offset : 0.0f;
    // Zero, negative, NaN and infinite durations all switch at once, so a blend that does start
    // has a positive, finite duration to divide by.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        s.current = destination;
        s.time = offset;
        s.next = -1;
        return;
    }
    s.next = destination;
    s.nextTime = offset;
    s.transitionElapsed = 0.0f;
    s.transitionDuration = d;
}

void Animator::Update(float deltaTime) {
    if (!_built) Build();
    const AnimatorController* c = _controller.Get();
    if (!c || !std::isfinite(deltaTime)) return;
    // A non-finite speed counts as 0: times stand still, but transitions are still tested and the
    // clips still applied.
    const float dt = deltaTime * (std::isfinite(_speed) ? _speed : 0.0f);
    for (size_t li = 0; li < _layers.size() && li < c->layers.size(); ++li) {
        LayerState& s = _layers[li];
        const auto& layer = c->layers[li];
        if (s.current < 0 || s.current >= static_cast<int>(layer.states.size())) continue;
        // Converts seconds to normalised time: 0.5 s on a 2 second clip at speed 1 adds 0.25.
        auto advance = [&](int state, float& t) {
            const auto& st = layer.states[static_cast<size_t>(state)];
            const float len = StateLength(li, state);
            // A state without a clip runs one normalised unit a second.
            t += dt * st.speed / (len > 0.0f ? len : 1.0f);
        };
        // Kept so the exit test below can tell which fraction of the loop this step passed.
        const float before = s.time;
        advance(s.current, s.time);
        if (s.next >= 0) {
            advance(s.next, s.nextTime);
            // The absolute value lets a blend finish when the animator plays backwards. The
            // animator's speed counts here, but the states' own speeds do not: at speed 2 a 0.5 s
            // blend takes 0.25 s.
            s.transitionElapsed += std::fabs(dt);
            if (s.transitionElapsed >= s.transitionDuration) {
                s.current = s.next;
                // The destination keeps the time it gained during the blend, so its clip continues
                // without a jump. Its own transitions are first tested on the next update.
                s.time = s.nextTime;
                s.next = -1;
            }
        } else {
            const auto& state = layer.states[static_cast<size_t>(s.current)];
            const AnimationClip* clip = state.motion.Get();
            const bool loops = clip && clip->loop;
            auto exitReached = [&](const AnimatorStateTransition& t) {
                if (!t.hasExitTime) return true;
                // On a looping clip the exit point recurs every loop, so the test is whether this
                // step crossed it. With exitTime 0.75, going from 1.7 to 1.8 gives a = 0.95 and b
                // = 1.05; the floor rises from 0 to 1 and the exit is reached. The last clause
                // covers exitTime 0 on a state that starts at 0, where no crossing would show.
                if (t.exitTime < 1.0f && loops) {
                    const float a = before - t.exitTime, b = s.time - t.exitTime;
                    return b >= 0.0f && (std::floor(b) > std::floor(a) || (before == 0.0f && a == 0.0f));
                }
                return s.time >= t.exitTime;
            };
            auto try_ = [&](const AnimatorStateTransition& t, bool fromAny) {
                if (!t.hasExitTime && t.conditions.empty()) return false;
                const int dest = layer.FindState(t.destinationState);
                if (dest < 0) return false;
                // Without this, a bool that stays true would restart the same state on every
                // update.
                if (fromAny && dest == s.current && !t.canTransitionToSelf) return false;
                if (!exitReached(t) || !ConditionsHold(t)) return false;
                ConsumeTriggers(t);
                StartTransition(li, t, dest);
                return true;
            };
            bool fired = false;
            // Transitions from any state come first and list order decides between them; the
            // state's own are tried only if none fired.
            for (const auto& t : layer.anyStateTransitions)
                if ((fired = try_(t, true))) break;
            if (!fired)
                for (const auto& t : state.transitions)
                    if (try_(t, false)) break;
        }
        // Apply: the current state, then the one it blends to.
        Transform* root = transform();
        // Looked up again because a transition without a blend may just have changed the current
        // state. Layers are applied in order, so a later one overwrites what an earlier one set on
        // the same property.
        const auto& cur = layer.states[static_cast<size_t>(s.current)];
        if (const AnimationClip* clip = cur.motion.Get()) clip->SampleAnimation(root, ClipTime(*clip, s.time), 1.0f);
        if (s.next >= 0) {
            // The current clip is written in full first, as the second sample blends from the
            // values the transforms hold now. At 0.2 s of a 0.5 s blend the weight is 0.4; a blend
            // begun in this update has weight 0.
            const float w = s.transitionDuration > 0.0f ? std::clamp(s.transitionElapsed / s.transitionDuration, 0.0f, 1.0f) : 1.0f;
            if (const AnimationClip* clip = layer.states[static_cast<size_t>(s.next)].motion.Get())
                clip->SampleAnimation(root, ClipTime(*clip, s.nextTime), w);
        }
    }
}

// Legacy animation.

void Animation::Awake() {
    // Puts the default clip in the list as well; AddClip ignores null and clips already there.
    AddClip(_clip.Get());
}

void Animation::OnEnable() {
    auto& v = Animations();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    // A clip already started by a Play call before enabling is left running, not restarted.
    if (_playAutomatically && !_playing && _clip) Play();
}

void Animation::OnDisable() {
    std::erase(Animations(), this);
    // Clears the playing clip, so enabling again with automatic play starts from the beginning.
    Stop();
}

void Animation::AddClip(AnimationClip* clip) {
    if (!clip) return;
    for (const auto& c : _clips)
        if (c.Get() == clip) return;
    _clips.emplace_back(clip);
}

AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const auto& c : _clips)
        if (c && c->name() == name) return c.Get();
    // SetClip does not add to the list, so a default clip assigned later is found only here.
    return _clip && _clip->name() == name ? _clip.Get() : nullptr;
}

bool Animation::IsPlaying(std::string_view name) const { return _playing && _playing->name() == name; }

bool Animation::Play() {
    if (!_clip) return false;
    _playing = _clip;
    _time = 0.0f;
    // Shows the first pose right away instead of waiting for the next update.
    _playing->SampleAnimation(transform(), 0.0f);
    return true;
}

bool Animation::Play(std::string_view name) {
    AnimationClip* c = GetClip(name);
    if (!c) return false;
    _playing = c;
    _time = 0.0f;
    c->SampleAnimation(transform(), 0.0f);
    return true;
}

void Animation::Stop() {
    _playing.Reset();
    _time = 0.0f;
}

void Animation::Update(float deltaTime) {
    AnimationClip* c = _playing.Get();
    if (!c || !std::isfinite(deltaTime)) return;
    _time += deltaTime;
    const float len = c->length();
    // A clip that plays once is sampled exactly at its end, so the last pose stays however far the
    // step overshoots: 0.95 + 0.1 on a 1 second clip samples 1.0. Stop then resets the time to 0
    // but leaves the transforms alone.
    if (!c->loop && _time >= len) {
        c->SampleAnimation(transform(), len);
        Stop();
        return;
    }
    // The stored time keeps growing over the loops and is wrapped only for sampling: 5 s on a 2
    // second clip samples 1 s. The length test avoids fmod by zero, which would give NaN.
    c->SampleAnimation(transform(), len > 0.0f && c->loop ? std::fmod(_time, len) : _time);
}

void Animation::UpdateAll() {
    const float dt = Time::deltaTime();
    for (Animation* a : std::vector<Animation*>(Animations()))
        if (a->IsAlive() && a->isActiveAndEnabled()) FrameLoop::Guard(a, [a, dt] { a->Update(dt); });
}

}  // namespace qm
