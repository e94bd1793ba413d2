/*
 * Checks animation playback by stepping an engine by hand and comparing the pose, the state info
 * and the sprite names with worked-out times. The state machine tests build one shared rig: a root
 * with an Animator and a child whose sprite the clips drive. Parameters set between steps take
 * effect in the next step, so the order of set, step and check is part of what is tested. Most
 * expected numbers come from adding up 0.1 s steps. Other tests drive the legacy Animation
 * component through a frame hook or sample a clip directly, with no state machine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace qm::test {
namespace {

// The name is what matters here: tests compare it to tell which frame the renderer shows.
Sprite* Frame(const char* name) {
    Texture2D* t = Texture2D::Create(4, 4);
    Sprite* s = Sprite::Create(t, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f);
    s->SetName(name);
    return s;
}

// Idle (looping, 1 s) <-> Walk (Speed > 0.1 / < 0.1); any state -> Eat on
// trigger "EatHotdog"; Eat (0.5 s, once) -> Idle at exit time 1.
AnimatorController* PallbearerController() {
    auto* c = ScriptableObject::CreateInstance<AnimatorController>();
    // After name and type come the float, int and bool defaults; a fresh animator therefore reads
    // Steps as 3 and Grounded as true before anything is set.
    c->parameters = {{"Speed", AnimatorControllerParameterType::Float, 0, 0, false},
                     {"Steps", AnimatorControllerParameterType::Int, 0, 3, false},
                     {"Grounded", AnimatorControllerParameterType::Bool, 0, 0, true},
                     {"EatHotdog", AnimatorControllerParameterType::Trigger, 0, 0, false}};
    // Frame count over frame rate gives the length: 2 / 2 = 1 s for Idle, 3 / 6 = 0.5 s for Walk
    // and 1 / 2 = 0.5 s for Eat. The path "Face" has to match the child's name in MakeRig.
    AnimationClip* idle = AnimationClip::FromFrames("Idle", {Frame("idle0"), Frame("idle1")}, 2.0f, true, "Face");
    AnimationClip* walk = AnimationClip::FromFrames("Walk", {Frame("walk0"), Frame("walk1"), Frame("walk2")}, 6.0f, true, "Face");
    AnimationClip* eat = AnimationClip::FromFrames("Eat", {Frame("chew0")}, 2.0f, false, "Face");
    TransformTrack bob;
    bob.path = "Face";
    bob.property = AnimatedProperty::LocalPositionY;
    // Rises from 0 to 1 over the whole 0.5 s clip, so at 0.2 s the face stands at 0.2 / 0.5 = 0.4.
    bob.curve = AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f);
    eat->transformTracks.push_back(bob);
    AnimatorControllerLayer base;
    AnimatorState sIdle{"Idle", "", idle, 1.0f, {}};
    // The 0 after the unused exit time is the blend length, so Walk becomes current within the
    // step that sees the condition.
    sIdle.transitions.push_back({"Walk", {{AnimatorConditionMode::Greater, "Speed", 0.1f}}, false, 1, 0, true, 0, false});
    AnimatorState sWalk{"Walk", "Moving", walk, 1.0f, {}};
    // Unlike the other transitions this one blends, for 0.25 s, which gives the tests a span of
    // steps in which IsInTransition holds.
    sWalk.transitions.push_back({"Idle", {{AnimatorConditionMode::Less, "Speed", 0.1f}}, false, 1, 0.25f, true, 0, false});
    AnimatorState sEat{"Eat", "", eat, 1.0f, {}};
    // With no conditions, the exit time alone ends Eat: 1.0 means one full pass of the clip, 0.5
    // s.
    sEat.transitions.push_back({"Idle", {}, true, 1.0f, 0, true, 0, false});
    // The states go in by value, so their transitions have to be added before this line; the same
    // holds for the layer below.
    base.states = {sIdle, sWalk, sEat};
    // The closing false keeps Eat from restarting itself while it is already the current state.
    base.anyStateTransitions.push_back({"Eat", {{AnimatorConditionMode::If, "EatHotdog", 0}}, false, 1, 0, true, 0, false});
    c->layers = {base};
    return c;
}

// Handles to the parts a test drives and reads. Tests declare their EngineTestHost before building
// one.
struct Rig {
    GameObject* root;
    Animator* animator;
    SpriteRenderer* face;
};

Rig MakeRig() {
    Rig r;
    r.root = GameObject::Create("Pallbearer");
    // The animator sits on the root and finds this child by name; another name would leave the
    // clips without a target.
    GameObject* face = GameObject::Create("Face");
    face->transform()->SetParent(r.root->transform());
    r.face = face->AddComponent<SpriteRenderer>();
    r.animator = r.root->AddComponent<Animator>();
    // A new controller is built per call, so a test may alter its own without touching another
    // rig.
    r.animator->SetRuntimeAnimatorController(PallbearerController());
    return r;
}

TEST(AnimatorTest, StringToHashIsFixed) {
    // Fixed values rather than a second call, so swapping the hash function fails here. Both
    // constants exceed the int32_t maximum, hence the casts to the signed result type.
    EXPECT_EQ(StringToHash(""), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("Idle"), StringToHash("Idle"));
    EXPECT_NE(StringToHash("Idle"), StringToHash("idle"));
}

TEST(AnimatorTest, ParametersByNameAndHashAndUnknownOnes) {
    EngineTestHost host;
    Rig r = MakeRig();
    EXPECT_EQ(r.animator->GetInteger("Steps"), 3);
    EXPECT_TRUE(r.animator->GetBool("Grounded"));
    // Written by hash and read back by name: both routes must reach the same parameter.
    r.animator->SetFloat(StringToHash("Speed"), 2.5f);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(r.animator->parameterCount(), 4);
    LogCapture log;
    r.animator->SetFloat("Nope", 1.0f);
    r.animator->SetFloat("Nope", 2.0f);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Nope"), 0.0f);
    // Two writes and one read of an unknown name make one warning in total, not three, and the
    // read falls back to 0.
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST(AnimatorTest, TransitionsOnConditionsWithBlendAndStateInfo) {
    EngineTestHost host;
    Rig r = MakeRig();
    host.Step(1, 0.1f);
    AnimatorStateInfo info = r.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    // The controller never names its layer, so "Base Layer" is the default that forms the full
    // path.
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_EQ(info.shortNameHash, StringToHash("Idle"));
    EXPECT_EQ(info.fullPathHash, StringToHash("Base Layer.Idle"));
    EXPECT_NEAR(info.normalizedTime, 0.1f, 1e-5f);
    EXPECT_EQ(r.face->sprite()->name(), "idle0");
    host.Step(5, 0.1f);  // 0.6 s of a 1 s loop: the second frame
    EXPECT_EQ(r.face->sprite()->name(), "idle1");
    // 16 steps make 1.6 s of a 1 s loop. The whole passes stay in normalizedTime, which would read
    // 0.6 if it wrapped.
    host.Step(10, 0.1f);
    EXPECT_GT(r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);  // not clamped

    r.animator->SetFloat("Speed", 1.0f);
    host.Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FALSE(r.animator->IsInTransition(0));
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsTag("Moving"));
    r.animator->SetFloat("Speed", 0.0f);
    host.Step(1, 0.1f);  // a 0.25 s blend back to Idle
    EXPECT_TRUE(r.animator->IsInTransition(0));
    // During the blend the target is reported as the next state; it becomes the current one when
    // the blend ends, within the three steps below.
    EXPECT_TRUE(r.animator->GetNextAnimatorStateInfo(0).IsName("Idle"));
    host.Step(3, 0.1f);
    EXPECT_FALSE(r.animator->IsInTransition(0));
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Outside a transition there is no next state, and its info carries a zero hash.
    EXPECT_EQ(r.animator->GetNextAnimatorStateInfo(0).fullPathHash, 0);
}

TEST(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
    EngineTestHost host;
    Rig r = MakeRig();
    host.Step(1, 0.1f);
    r.animator->SetTrigger("EatHotdog");
    host.Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Eat"));
    EXPECT_FALSE(r.animator->GetBool("EatHotdog"));  // consumed
    // The step that entered Eat added no time to it, so these two steps alone give 0.2 s.
    host.Step(2, 0.1f);  // 0.2 s of the 0.5 s clip: the bob curve moves the face
    EXPECT_NEAR(r.face->transform()->localPosition().y, 0.4f, 1e-4f);
    // Brings Eat to 0.5 s, its exit time, and so back to Idle.
    host.Step(3, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    r.animator->SetTrigger("EatHotdog");
    // Cleared before a step could look at it, so the trigger must have no effect.
    r.animator->ResetTrigger("EatHotdog");
    host.Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorTest, AnExitTimeBelowOneOnALoopWaitsForTheNextPassing) {
    EngineTestHost host;
    Rig r = MakeRig();
    AnimatorController* c = PallbearerController();
    // A reference into the controller's own vectors, edited before the controller is handed over
    // so that nothing depends on how the animator treats later edits.
    AnimatorStateTransition& toWalk = c->layers[0].states[0].transitions[0];
    toWalk.hasExitTime = true;
    toWalk.exitTime = 0.5f;
    r.animator->SetRuntimeAnimatorController(c);
    host.Step(7, 0.1f);
    r.animator->SetFloat("Speed", 1.0f);  // true from 0.7 of the 1 s loop
    // The exit point of the first loop, 0.5, was already behind when the condition became true at
    // 0.7. The next one is at 1.5, and the checks at 1.4 and 1.6 lie on either side of it, clear
    // of rounding.
    host.Step(7, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "at 1.4";
    host.Step(2, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) << "at 1.6";
}

TEST(AnimatorTest, CrossFadeDurationIsAShareOfTheStateItLeaves) {
    EngineTestHost host;
    Rig r = MakeRig();
    host.Step(1, 0.1f);
    // Keeps Walk's way back to Idle, which needs Speed below 0.1, from firing once the fade is
    // done.
    r.animator->SetFloat("Speed", 1.0f);
    r.animator->CrossFade("Walk", 0.5f);  // from the 1 s Idle to the 0.5 s Walk: 0.5 s
    // A share of Walk's length would be 0.5 * 0.5 = 0.25 s and already over at 0.3 s, so this
    // check tells the two readings apart.
    host.Step(3, 0.1f);
    EXPECT_TRUE(r.animator->IsInTransition(0)) << "at 0.3 s";
    host.Step(3, 0.1f);
    EXPECT_FALSE(r.animator->IsInTransition(0)) << "at 0.6 s";
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST(AnimatorTest, AnAnyStateTransitionThatMayNotGoToItselfLeavesItsStateAndTrigger) {
    EngineTestHost host;
    Rig r = MakeRig();
    host.Step(1, 0.1f);
    r.animator->SetTrigger("EatHotdog");
    host.Step(2, 0.1f);  // Eat, 0.1 s in
    const float before = r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    r.animator->SetTrigger("EatHotdog");
    host.Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Eat"));
    // One 0.1 s step of the 0.5 s clip adds 0.2; a restart would have dropped the time back
    // towards 0.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before + 0.2f, 1e-5f) << "not restarted";
    // A trigger is used up by a transition that is taken, not by one that is held back.
    EXPECT_TRUE(r.animator->GetBool("EatHotdog")) << "still set";
}

TEST(AnimatorTest, EvaluatedBeforeLateUpdateAndFollowsSpeed) {
    EngineTestHost host;
    Rig r = MakeRig();
    struct Reader : ScriptBehaviour {
        QM_LOCAL_OBJECT(Reader, ScriptBehaviour, "AnimatorTestReader")
        Animator* animator = nullptr;
        // Starts at a value no playback time can have, so a LateUpdate that never ran is not
        // mistaken for one that read 0.
        float seenInLate = -1.0f;
        void LateUpdate() override { seenInLate = animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    };
    auto* reader = r.root->AddComponent<Reader>();
    // Has to be set before the first step, because LateUpdate uses the pointer without a check.
    reader->animator = r.animator;
    r.animator->SetSpeed(2.0f);
    host.Step(1, 0.1f);
    // 0.1 s at double speed is 0.2 of the 1 s Idle. An animator evaluated after LateUpdate would
    // not have shown this time yet.
    EXPECT_NEAR(reader->seenInLate, 0.2f, 1e-5f);
    r.animator->SetEnabled(false);
    host.Step(1, 0.1f);
    // Disabling freezes the time where it was; the state is kept, not reset.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    EXPECT_EQ(r.animator->runtimeAnimatorController()->animationClips().size(), 3u);
}

// The animations have their place on the animate hook: a step the game puts
// there, subscribed before any animation existed, still sees this frame's pose.
TEST(AnimatorTest, AStepOnTheAnimateHookSeesThisFramesAnimation) {
    EngineTestHost host;
    // Static so that the captureless lambda below can reach them.
    static SpriteRenderer* watched = nullptr;
    static std::string seen;
    const uint64_t step = EngineHooks::animate.Subscribe([] { seen = watched && watched->sprite() ? watched->sprite()->name() : ""; });
    GameObject* g = GameObject::Create("Sign");
    watched = g->AddComponent<SpriteRenderer>();
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(AnimationClip::FromFrames("Swing", {Frame("a"), Frame("b")}, 10.0f, false));
    anim->Play("Swing");
    // At 10 frames a second "b" covers 0.1 to 0.2 s, so 0.12 s falls inside it.
    host.Step(1, 0.12f);
    EXPECT_EQ(seen, "b");
    // The hook and both statics outlast this test, so the step is removed and the pointer cleared
    // before the renderer's host goes.
    EngineHooks::animate.Unsubscribe(step);
    watched = nullptr;
}

TEST(AnimatorTest, LegacyAnimationPlaysOnceAndStops) {
    EngineTestHost host;
    GameObject* g = GameObject::Create("Sign");
    auto* sr = g->AddComponent<SpriteRenderer>();
    static_cast<void>(sr);
    auto* anim = g->AddComponent<Animation>();
    AnimationClip* clip = AnimationClip::FromFrames("Swing", {Frame("a"), Frame("b")}, 10.0f, false);
    anim->AddClip(clip);
    EXPECT_FALSE(anim->isPlaying());
    // An unknown clip name is reported through the return value and starts nothing.
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(anim->Play("Swing"));
    EXPECT_TRUE(anim->IsPlaying("Swing"));
    host.Step(1, 0.12f);
    EXPECT_EQ(sr->sprite()->name(), "b");
    // 0.24 s in total is past the 0.2 s clip, which does not loop, so playback ends by itself.
    host.Step(1, 0.12f);
    EXPECT_FALSE(anim->isPlaying());
    anim->Play("Swing");
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

TEST(AnimationClipTest, SheetFramesByNameFromTheBuiltAtlas) {
    EngineTestHost host;
    Sprite::ClearAtlases();
    ASSERT_NE(Sprite::Find("smoke-puff-3"), nullptr);
    EXPECT_EQ(Sprite::Find("smoke-puff-0")->rect().width, 32.0f);
    AnimationClip* clip = AnimationClip::Create("Puff");
    clip->frameRate = 10.0f;
    clip->loop = false;
    SpriteTrack track;
    for (int i = 0; i < 4; ++i) {
        SpriteKeyframe k;
        k.time = static_cast<float>(i) * 0.1f;
        // Keys hold sprite names, not pointers; the sprite is looked up in the atlas by that name.
        k.spriteName = "smoke-puff-" + std::to_string(i);
        track.keys.push_back(k);
    }
    clip->spriteTracks.push_back(track);
    // The last key is at 0.3 s and is held for one frame, 1 / 10 s, which gives 0.4 s.
    EXPECT_NEAR(clip->length(), 0.4f, 1e-5f);
    GameObject* g = GameObject::Create("Puff");
    auto* sr = g->AddComponent<SpriteRenderer>();
    // Poses the object directly, with no component playing. 0.25 s lies between the keys at 0.2
    // and 0.3 s, and the earlier one holds.
    clip->SampleAnimation(g->transform(), 0.25f);
    EXPECT_EQ(sr->sprite(), Sprite::Find("smoke-puff-2"));
}

}  // namespace
}  // namespace qm::test
