/*
 * Registers the animation controller's data types with the reflection system and supplies the
 * lookups an Animator runs on. Parameters, conditions, transitions, states and layers are plain
 * values nested inside the controller asset. They refer to each other by name: a condition names
 * its parameter and a transition its destination state. Those names are resolved at run time by
 * StringToHash for parameters and by FindState for states, so renaming one means updating the
 * names that refer to it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace qm {

QM_REGISTER_ENUM(AnimatorControllerParameterType) {
    e.Name("AnimatorControllerParameterType")
        .Values(QM_ENUMERATORS(AnimatorControllerParameterType, Float, Int, Bool, Trigger));
}
QM_REGISTER_ENUM(AnimatorConditionMode) {
    e.Name("AnimatorConditionMode")
        .Values(QM_ENUMERATORS(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual));
}
QM_REGISTER(AnimatorControllerParameter) {
    t.Name("AnimatorControllerParameter")
        .ValueType()
        .Field<&AnimatorControllerParameter::name>("name")
        .Field<&AnimatorControllerParameter::type>("type")
        .Field<&AnimatorControllerParameter::defaultFloat>("defaultFloat")
        .Field<&AnimatorControllerParameter::defaultInt>("defaultInt")
        .Field<&AnimatorControllerParameter::defaultBool>("defaultBool");
}
QM_REGISTER(AnimatorCondition) {
    t.Name("AnimatorCondition")
        .ValueType()
        .Field<&AnimatorCondition::mode>("mode")
        .Field<&AnimatorCondition::parameter>("parameter")
        .Field<&AnimatorCondition::threshold>("threshold");
}
QM_REGISTER(AnimatorStateTransition) {
    t.Name("AnimatorStateTransition")
        .ValueType()
        .Field<&AnimatorStateTransition::destinationState>("destinationState")
        .Field<&AnimatorStateTransition::conditions>("conditions")
        .Field<&AnimatorStateTransition::hasExitTime>("hasExitTime")
        .Field<&AnimatorStateTransition::exitTime>("exitTime")
        .Field<&AnimatorStateTransition::duration>("duration")
        .Field<&AnimatorStateTransition::hasFixedDuration>("hasFixedDuration")
        .Field<&AnimatorStateTransition::offset>("offset")
        .Field<&AnimatorStateTransition::canTransitionToSelf>("canTransitionToSelf");
}
QM_REGISTER(AnimatorState) {
    t.Name("AnimatorState")
        .ValueType()
        .Field<&AnimatorState::name>("name")
        .Field<&AnimatorState::tag>("tag")
        .Field<&AnimatorState::motion>("motion")
        .Field<&AnimatorState::speed>("speed")
        .Field<&AnimatorState::transitions>("transitions");
}
QM_REGISTER(AnimatorControllerLayer) {
    t.Name("AnimatorControllerLayer")
        .ValueType()
        .Field<&AnimatorControllerLayer::name>("name")
        .Field<&AnimatorControllerLayer::defaultState>("defaultState")
        .Field<&AnimatorControllerLayer::defaultWeight>("defaultWeight")
        .Field<&AnimatorControllerLayer::states>("states")
        .Field<&AnimatorControllerLayer::anyStateTransitions>("anyStateTransitions");
}
// Not marked as a value type, unlike the structs above: the controller is an object of its own,
// which animators hold by reference.
QM_REGISTER(AnimatorController) {
    t.Name("AnimatorController")
        .Field<&AnimatorController::parameters>("parameters")
        .Field<&AnimatorController::layers>("layers");
}

int32_t StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned because a signed char would sign-extend: 0xC3 would become
    // 0xFFFFFFC3 and change the hash of non-ASCII names. The multiplication relies on unsigned
    // wrap-around.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// Computed on each call and not cached, so a renamed parameter is found under its new name at
// once.
int32_t AnimatorControllerParameter::nameHash() const { return StringToHash(name); }

// Exact, case-sensitive match; with duplicate names the first state wins. The index is what an
// Animator keeps as its current state, so it stays meaningful only while the order of states is
// unchanged.
int AnimatorControllerLayer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// States without a clip are skipped. The linear search keeps the order of first use: states using
// clips A, B, A give A, B.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
    std::vector<AnimationClip*> out;
    for (const auto& l : layers)
        for (const auto& s : l.states)
            if (AnimationClip* c = s.motion.Get(); c && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
    return out;
}

}  // namespace qm
