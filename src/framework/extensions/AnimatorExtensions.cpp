/*
 * Answers questions about an animator's states, clips and parameters, and reads or writes
 * parameters by index. Each public method first passes the animator through Require, directly or
 * by way of RequireController or ParameterAt, so a null one throws before it is used; later uses
 * in the same method rely on that. States are matched by name hash, clips by their full name.
 * Nothing is kept between calls.
 */
#include "framework/extensions/AnimatorExtensions.h"

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "framework/extensions/ExtensionErrors.h"

namespace qm {

namespace {

const Animator* Require(const Animator* a) {
    if (!a) throw ArgumentNullException("animator");
    return a;
}

// Compares hashes of the short name, so stateName is the bare state name without its layer.
bool Named(const AnimatorStateInfo& info, std::string_view stateName) {
    return info.shortNameHash == Animator::StringToHash(stateName);
}

// A missing controller throws the same exception type as a null animator, with its own message;
// HasParameter instead answers false for it.
AnimatorController* RequireController(const Animator* animator) {
    AnimatorController* c = Require(animator)->runtimeAnimatorController();
    if (!c) throw ArgumentNullException("animator", "The animator has no controller.");
    return c;
}

const AnimatorControllerParameter& ParameterAt(const Animator* animator, int index) {
    const auto& parameters = Require(animator)->parameters();
    if (index < 0 || static_cast<size_t>(index) >= parameters.size())
        throw IndexOutOfRangeException("No animator parameter at index " + std::to_string(index));
    return parameters[static_cast<size_t>(index)];
}

}  // namespace

// While a transition runs, the current state is still the one being left. Going from Idle to Run,
// Idle matches at once, and Run only with includeTransitioningTo.
bool AnimatorExtensions::IsCurrentState(const Animator* animator, std::string_view stateName,
                                        bool includeTransitioningTo, int layer) {
    if (Named(Require(animator)->GetCurrentAnimatorStateInfo(layer), stateName)) return true;
    return includeTransitioningTo && animator->IsInTransition(layer) &&
           Named(animator->GetNextAnimatorStateInfo(layer), stateName);
}

// Makes no transition check, unlike IsTransitioningToState, so its answer rests on whatever the
// animator reports as the next state.
bool AnimatorExtensions::IsNextState(const Animator* animator, std::string_view stateName, int layer) {
    return Named(Require(animator)->GetNextAnimatorStateInfo(layer), stateName);
}

// False during any transition on the layer, even if the state being left has played through.
// Otherwise a normalizedTime of 0.99 is unfinished, while 1.0 and beyond count as finished.
bool AnimatorExtensions::HasFinishedState(const Animator* animator, std::string_view stateName, int layer) {
    if (Require(animator)->IsInTransition(layer)) return false;
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
    return Named(info, stateName) && info.normalizedTime >= 1.0f;
}

bool AnimatorExtensions::IsTransitioningFromState(const Animator* animator, std::string_view stateName, int layer) {
    return Require(animator)->IsInTransition(layer) && Named(animator->GetCurrentAnimatorStateInfo(layer), stateName);
}

bool AnimatorExtensions::IsTransitioningToState(const Animator* animator, std::string_view stateName, int layer) {
    return Require(animator)->IsInTransition(layer) && Named(animator->GetNextAnimatorStateInfo(layer), stateName);
}

// Gives hashes rather than names: one number at rest, or "current > next" during a transition.
std::string AnimatorExtensions::GetCurrentStateDebug(const Animator* animator, int layer) {
    std::string text = std::to_string(Require(animator)->GetCurrentAnimatorStateInfo(layer).shortNameHash);
    if (animator->IsInTransition(layer))
        text += " > " + std::to_string(animator->GetNextAnimatorStateInfo(layer).shortNameHash);
    return text;
}

// The first match wins, as in GetClipDictionary, and null entries are skipped.
AnimationClip* AnimatorExtensions::GetClip(const Animator* animator, std::string_view clipName) {
    for (AnimationClip* clip : RequireController(animator)->animationClips())
        if (clip && clip->name() == clipName) return clip;
    return nullptr;
}

std::unordered_map<std::string, AnimationClip*> AnimatorExtensions::GetClipDictionary(const Animator* animator) {
    std::unordered_map<std::string, AnimationClip*> out;
    bool warned = false;
    for (AnimationClip* clip : RequireController(animator)->animationClips()) {
        if (!clip) continue;
        // emplace stands first so that it runs for each non-null clip; it does not replace an
        // existing entry. Clips named Walk, Walk, Run, Run give two entries and one warning, for
        // Walk.
        if (!out.emplace(clip->name(), clip).second && !warned) {
            Debug::LogWarning("Animator clips share the name \"" + clip->name() + "\"; the first one is kept", animator);
            warned = true;
        }
    }
    return out;
}

bool AnimatorExtensions::HasParameter(const Animator* animator, std::string_view parameterName) {
    if (!Require(animator)->runtimeAnimatorController()) return false;
    for (const AnimatorControllerParameter& p : animator->parameters())
        if (p.name == parameterName) return true;
    return false;
}

std::any AnimatorExtensions::GetParameterValue(const Animator* animator, int parameterIndex) {
    const AnimatorControllerParameter& p = ParameterAt(animator, parameterIndex);
    switch (p.type) {
        case AnimatorControllerParameterType::Float: return animator->GetFloat(p.nameHash());
        case AnimatorControllerParameterType::Int: return animator->GetInteger(p.nameHash());
        case AnimatorControllerParameterType::Bool: return animator->GetBool(p.nameHash());
        default: throw ArgumentOutOfRangeException("parameterIndex", "Triggers have no value: " + p.name);
    }
}

void AnimatorExtensions::SetParameterValue(Animator* animator, int parameterIndex, const std::any& value) {
    const AnimatorControllerParameter& p = ParameterAt(animator, parameterIndex);
    // any_cast needs the exact type: an int 1 or a double 1.0 is refused for a Float parameter.
    // The throw comes before the animator is changed.
    auto as = [&]<class T>(T* out) {
        const T* v = std::any_cast<T>(&value);
        if (!v) throw InvalidCastException("The value does not match the parameter " + p.name);
        *out = *v;
    };
    switch (p.type) {
        case AnimatorControllerParameterType::Float: {
            float f = 0;
            as(&f);
            return animator->SetFloat(p.name, f);
        }
        case AnimatorControllerParameterType::Int: {
            int i = 0;
            as(&i);
            return animator->SetInteger(p.name, i);
        }
        case AnimatorControllerParameterType::Bool: {
            bool b = false;
            as(&b);
            return animator->SetBool(p.name, b);
        }
        // Reached without looking at value, so a trigger is refused whatever is passed.
        default: throw ArgumentOutOfRangeException("parameterIndex", "Triggers have no value: " + p.name);
    }
}

}  // namespace qm
