/*
 * Registers the clip types, then the controller types, then the components with reflection, and
 * calls Animator::Install last, when all of them are registered.
 */
#include "engine/anim/Animator.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_anim) {
    RegisterTypes<AnimatedProperty, SpriteKeyframe, SpriteTrack, TransformTrack, AnimationClip>();
    RegisterTypes<AnimatorControllerParameterType, AnimatorConditionMode, AnimatorControllerParameter,
                  AnimatorCondition, AnimatorStateTransition, AnimatorState, AnimatorControllerLayer,
                  AnimatorController>();
    RegisterTypes<Animator, Animation>();
    Animator::Install();
}
