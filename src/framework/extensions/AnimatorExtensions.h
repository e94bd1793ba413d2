#pragma once
// Questions and helpers over the animator: which state is current, next or
// finished by state name (compared by short-name hash), clips and parameters
// by name or index. Main thread only.
#include <any>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"

namespace qm {

class AnimatorExtensions {
public:
    // The current state has that name; else, with includeTransitioningTo and
    // a transition running, the next state has it.
    static bool IsCurrentState(const Animator* animator, std::string_view stateName, bool includeTransitioningTo,
                               int layer = 0);
    static bool IsNextState(const Animator* animator, std::string_view stateName, int layer = 0);
    // False during a transition; else the current state has the name and its
    // normalised time is at least 1.
    static bool HasFinishedState(const Animator* animator, std::string_view stateName, int layer = 0);
    static bool IsTransitioningFromState(const Animator* animator, std::string_view stateName, int layer = 0);
    static bool IsTransitioningToState(const Animator* animator, std::string_view stateName, int layer = 0);
    // "<current hash>", or "<current hash> > <next hash>" during a transition.
    static std::string GetCurrentStateDebug(const Animator* animator, int layer);

    // The first controller clip of exactly that name, or null. Without a
    // controller: ArgumentNullException.
    static AnimationClip* GetClip(const Animator* animator, std::string_view clipName);
    // Clip name to clip, in controller order; of two clips with one name the
    // first wins (logged once per call).
    static std::unordered_map<std::string, AnimationClip*> GetClipDictionary(const Animator* animator);
    // Case-sensitive; false without a controller.
    static bool HasParameter(const Animator* animator, std::string_view parameterName);
    // The value boxed by the parameter's kind: float, int or bool. Triggers
    // throw ArgumentOutOfRangeException; a bad index IndexOutOfRangeException.
    static std::any GetParameterValue(const Animator* animator, int parameterIndex);
    // The value must be boxed as the parameter's kind (InvalidCastException otherwise).
    static void SetParameterValue(Animator* animator, int parameterIndex, const std::any& value);
};

}  // namespace qm
