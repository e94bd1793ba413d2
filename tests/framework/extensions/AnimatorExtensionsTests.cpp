/*
 * Checks the animator helpers against a small controller built in code: questions about current,
 * next and finished states, clip lookup by name, and parameter access by index. Setup fills the
 * controller completely before giving it to the animator, and the tests then step time by hand
 * with Update. Default values, clip lengths and the transition duration are chosen so that each
 * expected state follows from a few steps.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "framework/extensions/AnimatorExtensions.h"
#include "framework/extensions/ExtensionErrors.h"
#include "framework/extensions/ExtensionsTestScene.h"

namespace qm {
namespace {

using AE = AnimatorExtensions;

struct AnimatorTest : ::testing::Test {
    // Members are constructed in declaration order and destroyed in reverse, so the host exists
    // before SetUp creates engine objects and outlives the other members.
    EngineTestHost host{test::Headless()};
    Animator* animator = nullptr;
    AnimationClip* idleClip = nullptr;
    void SetUp() override {
        auto* controller = ScriptableObject::CreateInstance<AnimatorController>();
        // The position in this list is the index used by the parameter tests: walk 0, speed 1,
        // steps 2, jump 3. The three values after the type are the float, int and bool defaults.
        controller->parameters = {{"walk", AnimatorControllerParameterType::Bool, 0, 0, false},
                                  {"speed", AnimatorControllerParameterType::Float, 1.5f, 0, false},
                                  {"steps", AnimatorControllerParameterType::Int, 0, 3, false},
                                  {"jump", AnimatorControllerParameterType::Trigger, 0, 0, false}};
        idleClip = AnimationClip::Create("idle");
        idleClip->SetLength(1.0f);
        idleClip->loop = true;
        AnimationClip* walkClip = AnimationClip::Create("walk");
        walkClip->SetLength(1.0f);
        AnimationClip* twin = AnimationClip::Create("idle");  // same name, another clip
        twin->SetLength(1.0f);
        AnimatorControllerLayer layer;
        AnimatorState idle{"Idle", "", idleClip, 1.0f, {}};
        AnimatorStateTransition toWalk;
        toWalk.destinationState = "Walk";
        toWalk.conditions = {{AnimatorConditionMode::If, "walk", 0}};
        toWalk.duration = 0.5f;
        // The transition must be added before the state list is built, because the list takes a
        // copy of idle.
        idle.transitions.push_back(toWalk);
        layer.states = {idle, {"Walk", "", walkClip, 1.0f, {}}, {"Other", "", twin, 1.0f, {}}};
        controller->layers = {layer};
        animator = GameObject::Create("walker")->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
    }
};

TEST_F(AnimatorTest, StateQuestionsDuringATransition) {
    animator->Update(0.1f);
    EXPECT_TRUE(AE::IsCurrentState(animator, "Idle", false));
    EXPECT_EQ(AE::GetCurrentStateDebug(animator, 0).find(" > "), std::string::npos);
    animator->SetBool("walk", true);
    // The flag takes effect on this step. The transition lasts 0.5, so after one step of 0.1 it is
    // still running.
    animator->Update(0.1f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(AE::IsTransitioningFromState(animator, "Idle"));
    EXPECT_TRUE(AE::IsTransitioningToState(animator, "Walk"));
    EXPECT_FALSE(AE::IsTransitioningToState(animator, "Idle"));
    // The last argument decides whether the state being entered already counts as current during a
    // transition.
    EXPECT_TRUE(AE::IsCurrentState(animator, "Walk", true));
    EXPECT_FALSE(AE::IsCurrentState(animator, "Walk", false));
    EXPECT_TRUE(AE::IsNextState(animator, "Walk"));
    EXPECT_FALSE(AE::HasFinishedState(animator, "Idle"));
    // During a transition the text joins the hashes of both states with " > "; outside one the
    // separator is missing, as checked above.
    EXPECT_EQ(AE::GetCurrentStateDebug(animator, 0),
              std::to_string(Animator::StringToHash("Idle")) + " > " + std::to_string(Animator::StringToHash("Walk")));
}

TEST_F(AnimatorTest, LoopingStateHasFinishedAfterItsFirstLoop) {
    for (int i = 0; i < 32; ++i) animator->Update(0.1f);  // normalised time 3.2
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f);
    // Normalised time keeps counting past 1 on a looping clip, so any value beyond the first loop
    // counts as finished. Walk is not the current state, so it has not finished.
    EXPECT_TRUE(AE::HasFinishedState(animator, "Idle"));
    EXPECT_FALSE(AE::HasFinishedState(animator, "Walk"));
}

TEST_F(AnimatorTest, ClipsByNameFirstWinsOnDuplicates) {
    EXPECT_EQ(AE::GetClip(animator, "idle"), idleClip);
    EXPECT_EQ(AE::GetClip(animator, "run"), nullptr);
    LogCapture log;
    const auto clips = AE::GetClipDictionary(animator);
    // Three states carry clips but only two names are distinct. The second "idle" is dropped with
    // one warning.
    EXPECT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips.at("idle"), idleClip);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    Animator* bare = GameObject::Create("bare")->AddComponent<Animator>();
    // Without a controller, looking up a clip throws, while asking for a parameter just answers
    // false.
    EXPECT_THROW(AE::GetClip(bare, "idle"), ArgumentNullException);
    EXPECT_FALSE(AE::HasParameter(bare, "walk"));
}

TEST_F(AnimatorTest, ParametersByIndexBoxedByKind) {
    animator->Update(0.0f);
    EXPECT_TRUE(AE::HasParameter(animator, "walk"));
    // Names are case sensitive: "Walk" is a state here, "walk" the parameter.
    EXPECT_FALSE(AE::HasParameter(animator, "Walk"));
    EXPECT_EQ(std::any_cast<float>(AE::GetParameterValue(animator, 1)), 1.5f);
    EXPECT_EQ(std::any_cast<int>(AE::GetParameterValue(animator, 2)), 3);
    AE::SetParameterValue(animator, 0, std::any(true));
    EXPECT_TRUE(animator->GetBool("walk"));
    AE::SetParameterValue(animator, 2, std::any(7));
    EXPECT_EQ(animator->GetInteger("steps"), 7);
    // The boxed type must match the parameter kind exactly; an int is not converted for a float
    // parameter.
    EXPECT_THROW(AE::SetParameterValue(animator, 1, std::any(2)), InvalidCastException);
    // Index 3 exists but is a trigger, which has no value to read, so its error differs from that
    // of index 4, which is past the end.
    EXPECT_THROW(AE::GetParameterValue(animator, 3), ArgumentOutOfRangeException);
    EXPECT_THROW(AE::GetParameterValue(animator, 4), IndexOutOfRangeException);
}

}  // namespace
}  // namespace qm
