#pragma once
// The state machine asset an Animator runs: parameters, and layers of
// states (a clip, a speed) joined by transitions. A transition fires when
// all its conditions hold and, with hasExitTime, once the source state's
// normalised time reaches exitTime (for exitTime below 1: each loop as it
// passes that fraction). A transition with neither conditions nor exit
// time never fires. Triggers that a firing transition tests are reset.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace qm {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
QM_DECLARE_ENUM(AnimatorControllerParameterType)

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
QM_DECLARE_ENUM(AnimatorConditionMode)

struct AnimatorControllerParameter {
    QM_TYPE(AnimatorControllerParameter, NoBase)
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    int32_t nameHash() const;
};

struct AnimatorCondition {
    QM_TYPE(AnimatorCondition, NoBase)
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    QM_TYPE(AnimatorStateTransition, NoBase)
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds with hasFixedDuration, else a share of the source state's length.
    float duration = 0.0f;
    bool hasFixedDuration = true;
    // Normalised time the destination starts at.
    float offset = 0.0f;
    // For transitions from any state: may it restart the state it leaves?
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    QM_TYPE(AnimatorState, NoBase)
    std::string name;
    std::string tag;
    Ref<AnimationClip> motion;
    float speed = 1.0f;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    QM_TYPE(AnimatorControllerLayer, NoBase)
    std::string name = "Base Layer";
    // Empty: the first state.
    std::string defaultState;
    float defaultWeight = 1.0f;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int FindState(const std::string& name) const;
};

class AnimatorController : public ScriptableObject {
    QM_OBJECT(AnimatorController, ScriptableObject)
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    // Every clip the states use, once each, in state order.
    std::vector<AnimationClip*> animationClips() const;
};

// The 32-bit hash of names everywhere in animation (FNV-1a over the UTF-8
// bytes, as a signed value).
int32_t StringToHash(std::string_view name);

}  // namespace qm
