#include <gtest/gtest.h>

#include <functional>

#include "PlayLevel.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/play/rig/MovementState.h"
#include "game/play/triggers/AITrigger.h"
#include "game/play/triggers/ChangeCameraFollowTargetOffsetTrigger.h"
#include "game/play/triggers/ChangeCameraOrthographicSizeTrigger.h"
#include "game/play/triggers/ChangeCoffinMaterialTrigger.h"
#include "game/play/triggers/ChangeMovementStateTrigger.h"
#include "game/play/triggers/DestroyGameObjectsTrigger.h"
#include "game/play/triggers/DropTrigger.h"
#include "game/play/triggers/EnableBackwardsMovementTrigger.h"
#include "game/play/triggers/OvershootAchievementTrigger.h"
#include "game/play/triggers/ParticleSystemTrigger.h"
#include "game/play/triggers/SpriteVariant.h"
#include "game/play/triggers/StopMovementTrigger.h"

namespace qm::play_test {


namespace {

template <class V, class C>
void SetField(C* component, const char* name, V value) {
    const FieldInfo* f = component->GetType().FindField(name);
    ASSERT_NE(f, nullptr) << name;
    f->Ref<V>(static_cast<void*>(component)) = value;
}

// Two teams (team mode) standing still beside the level; trigger volumes far
// from it, which pallbearer bodies are moved into and out of.
class TriggerTest : public PlayLevelTest {
protected:
    // The team flag has to be set between the base set-up and the load for two teams to be built.
    // If the count is wrong, the fatal assertion leaves before the indexing below, and gtest then
    // skips the test body.
    void SetUp() override {
        PlayLevelTest::SetUp();
        GameManager::Instance()->SetIsTeamMode(true);
        LoadLevel(GameMode::LocalMultiplayer);
        ASSERT_EQ(Players()->Teams().size(), 2u);
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 2; ++i) p[t][i] = TeamPallbearer(Players()->Teams()[static_cast<size_t>(t)].Get(), i);
        team0 = Players()->Teams()[0].Get();
        team1 = Players()->Teams()[1].Get();
    }
    // Builds a trigger volume two units wide, so one at x = 210 spans 209 to 211 and neighbours 10
    // apart do not overlap. The collider is added before T, so it is there when the trigger
    // component is created. Callers set the trigger's fields and then step the host once before a
    // body goes in.
    template <class T>
    T* MakeTrigger(float x) {
        GameObject* g = GameObject::Create("Trigger");
        g->transform()->SetPosition(Vector3(x, 20, 0));
        auto* box = g->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(2, 2, 2));
        return g->AddComponent<T>();
    }
    // Puts the body at the trigger's centre. The entry callback comes during the step, so its
    // effect can be checked on return.
    void Enter(Component* body, Component* trigger) {
        body->transform()->SetPosition(trigger->transform()->position());
        host->Step(1, FRAME);
    }
    // Parks the body far from the volumes, which sit at x = 200 or beyond. Calling it for a body
    // that is already outside only costs a frame, so it also serves as a reset.
    void Leave(Component* body) {
        body->transform()->SetPosition(Vector3(-60, 40, 0));
        host->Step(1, FRAME);
    }
    MovementState* State(const char* name, Vector3 offset = Vector3::zero, float size = 2.0f) {
        auto* s = ScriptableEnum::CreateRuntimeValue<MovementState>(name);
        s->CameraFollowTargetOffset = offset;
        s->CameraOrthograpicSize = size;
        return s;
    }
    StandInCameraController* Camera0() const { return dynamic_cast<StandInCameraController*>(team0->GetCameraController()); }

    // Indexed by team, then by seat; seat 0 is the left pallbearer.
    StandInPallbearer* p[2][2] = {};
    Team* team0 = nullptr;
    Team* team1 = nullptr;
};

// Runs a list of entries and exits per case and compares the counts. Once per team: both bodies of
// team 0 and then one of team 1 go in, and the second body of team 0 is rejected, which leaves 2
// entries. Once per player: two bodies enter, then the first leaves and returns; the return is
// rejected, so there are 2 entries and 1 exit.
TEST_F(TriggerTest, EntriesAreFilteredByTeamOnceAndDisableOnTrigger) {
    struct Step {
        int team, side;
        bool enter;  // else leave
    };
    struct Case {
        const char* name;
        TriggerEnterFilterType type;
        int teamFilter;
        bool disable;
        std::vector<Step> steps;
        // listed is the expected size of both AffectedTeams and AffectedPlayers. Teams are listed
        // once per accepted entry, not once per team: in the "once per player" case only team 0
        // enters, yet its list has 2 items. In the "team 2 only" case two bodies whose entries
        // were rejected leave, and exactly one exit is counted.
        size_t enters, exits, listed;
    } cases[] = {
        {"once per team", TriggerEnterFilterType::OncePerTeam, -1, false,
         {{0, 0, true}, {0, 1, true}, {1, 0, true}}, 2, 0, 2},
        {"once per player", TriggerEnterFilterType::OncePerPlayer, -1, false,
         {{0, 0, true}, {0, 1, true}, {0, 0, false}, {0, 0, true}}, 2, 1, 2},
        // A rejected entry records nothing, yet its exit still acts.
        {"team 2 only", TriggerEnterFilterType::OncePerTeam, 1, false,
         {{0, 0, true}, {0, 0, false}, {1, 0, true}, {1, 1, true}, {1, 1, false}}, 1, 1, 1},
        {"disabled after its first entry", TriggerEnterFilterType::OncePerPlayer, -1, true,
         {{0, 0, true}, {0, 1, true}}, 1, 0, 1},
    };
    float x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears bodies left inside the previous case's volume, so that no late exit or entry
        // mixes with this one.
        for (auto& team : p)
            for (StandInPallbearer* b : team) Leave(b);
        auto* trigger = MakeTrigger<RecordingTrigger>(x += 10);
        trigger->SetTriggerEnterFilterType(c.type);
        trigger->SetTeamIndexFilter(c.teamFilter);
        trigger->SetDisableOnTrigger(c.disable);
        host->Step(1, FRAME);
        // The trigger registers itself with the level by the end of its first frame, at the end of
        // the list.
        EXPECT_EQ(Level()->PlayerTriggers().back().Get(), trigger);
        for (const Step& s : c.steps) {
            if (s.enter) Enter(p[s.team][s.side], trigger);
            else Leave(p[s.team][s.side]);
        }
        EXPECT_EQ(trigger->entered.size(), c.enters);
        EXPECT_EQ(trigger->exited.size(), c.exits);
        EXPECT_EQ(trigger->AffectedTeams().size(), c.listed);
        EXPECT_EQ(trigger->AffectedPlayers().size(), c.listed);
        // Disabling has three effects: the collider is off, the component is off, and the level no
        // longer lists the trigger.
        if (c.disable) {
            EXPECT_FALSE(trigger->GetComponent<Collider>()->enabled());
            EXPECT_FALSE(trigger->enabled());
            for (const Ref<PlayerTrigger>& t : Level()->PlayerTriggers()) EXPECT_NE(t.Get(), trigger);
        }
    }
    // The team-2 copy's answer, and a destroyed trigger leaves the registry.
    auto* copy = MakeTrigger<RecordingTrigger>(400);
    // Called directly here, this ties a copied trigger to the second team by setting its filter to
    // 1.
    copy->OnDuplicate();
    EXPECT_EQ(copy->TeamIndexFilter(), 1);
    host->Step(1, FRAME);
    // Counted only after the step above, when the new trigger is listed; otherwise the expected
    // drop by one would not hold.
    const size_t listed = Level()->PlayerTriggers().size();
    Object::Destroy(copy->gameObject());
    host->Step(1, FRAME);
    EXPECT_EQ(Level()->PlayerTriggers().size(), listed - 1);
}

// Each kind, entered by team 1's left pallbearer (and left again where its exit acts).
TEST_F(TriggerTest, EveryTriggerKindActsOnTheEnteringTeam) {
    MovementState* boating = State("Boating");
    MovementState* idle = State("Idle");
    MovementState* climbing = State("Skiing Climbing");
    // The only state here with its own camera values. The size of 3.5 is what the camera returns
    // to on leaving the size trigger.
    MovementState* walking = State("Walking", Vector3(0, 1, 0), 3.5f);
    GameObject* prompt = GameObject::Create("Mash Prompt");
    // Placed under team 1's coffin, where the climbing state should find it. The step below lets
    // it hide itself, so its being active later means that something showed it.
    prompt->transform()->SetParent(team0->GetCoffin()->transform(), false);
    prompt->AddComponent<TutorialPrompt>()->SetPromptType(TutorialPromptType::MashingButtons);
    host->Step(1, FRAME);

    struct Case {
        const char* name;
        std::function<PlayerTrigger*(float x)> make;
        std::function<void()> afterEnter;
        bool leave;
        std::function<void()> afterLeave;
    };
    // Filled in by a case's make function and read by its checks, hence declared outside the table
    // and captured by reference.
    Ref<GameObject> doomed, survivor;
    Ref<ParticleSystem> particles;
    // Checks the two pallbearers of the entering team, including the one that never touched the
    // trigger.
    auto both = [this](const std::function<void(StandInPallbearer*)>& check) {
        for (StandInPallbearer* b : p[0]) check(b);
    };
    // Checks the pallbearers of the other team, which must stay untouched.
    auto neither = [this](const std::function<void(StandInPallbearer*)>& check) {
        for (StandInPallbearer* b : p[1]) check(b);
    };
    Case cases[] = {
        {"AI height for both", [&](float x) {
             auto* t = MakeTrigger<AITrigger>(x);
             SetField(t, "_applyToBothPallbearers", true);
             SetField(t, "_targetHeightOverride", 0.8f);
             return t;
         },
         [&] {
             both([](StandInPallbearer* b) { EXPECT_EQ(b->heightOverrides, std::vector<float>{0.8f}); });
             neither([](StandInPallbearer* b) { EXPECT_TRUE(b->heightOverrides.empty()); });
         }, false, nullptr},
        {"AI height for the other seat only", [&](float x) {
             auto* t = MakeTrigger<AITrigger>(x);
             // The entering body sits in seat 0 while the filter asks for seat 1. The entry is
             // ignored altogether: seat 1 does not get the height either.
             SetField(t, "_playerIndexFilter", 1);
             SetField(t, "_targetHeightOverride", 0.7f);
             return t;
         },
         [&] { both([](StandInPallbearer* b) { EXPECT_TRUE(b->heightOverrides.empty()); }); }, false, nullptr},
        {"stop with a state after it", [&](float x) {
             auto* t = MakeTrigger<StopMovementTrigger>(x);
             SetField(t, "_stoppingSpeed", 2.0f);
             SetField(t, "_makeCorpseImmuneToGroundDamage", true);
             // Wrapped in a Ref because the field is one; SetField would otherwise treat its
             // memory as a raw pointer.
             SetField(t, "_movementStateToChangeToAfterStop", Ref<MovementState>(boating));
             return t;
         },
         [&] {
             both([&](StandInPallbearer* b) {
                 EXPECT_TRUE(b->isStopped);
                 EXPECT_EQ(b->stoppingSpeed, 2.0f);
                 EXPECT_EQ(b->afterStop.Get(), boating);
             });
             neither([](StandInPallbearer* b) { EXPECT_FALSE(b->isStopped); });
             EXPECT_TRUE(TeamCorpse(team0)->immune);
             // This case leaves _fadeMusic alone, so fading the music is the default.
             EXPECT_TRUE(presentation.Called("music fade 3"));
         }, false, nullptr},
        {"stop whose state after it is Idle, without the music", [&](float x) {
             auto* t = MakeTrigger<StopMovementTrigger>(x);
             SetField(t, "_fadeMusic", false);
             // Idle is a special case: the bodies stop, but no state is passed on to follow the
             // stop, so afterStop remains null. The speed of 1 is the trigger's default, as this
             // case sets none.
             SetField(t, "_movementStateToChangeToAfterStop", Ref<MovementState>(idle));
             return t;
         },
         [&] {
             both([](StandInPallbearer* b) {
                 EXPECT_TRUE(b->isStopped);
                 EXPECT_EQ(b->stoppingSpeed, 1.0f);
                 EXPECT_EQ(b->afterStop.Get(), nullptr);
             });
             EXPECT_FALSE(presentation.Called("music fade 3"));
             EXPECT_FALSE(TeamCorpse(team0)->immune);
         }, false, nullptr},
        {"destroy objects", [&](float x) {
             auto* t = MakeTrigger<DestroyGameObjectsTrigger>(x);
             doomed = GameObject::Create("Doomed");
             survivor = GameObject::Create("Survivor");
             Ref<GameObject> gone = GameObject::Create("Gone");
             // Destroyed at once, so the list starts with a dead reference. The trigger has to
             // step over it and still destroy the object that follows.
             Object::DestroyImmediate(gone.Get());
             SetField(t, "_gameObjectsToDestroy", std::vector<Ref<GameObject>>{gone, doomed});
             return t;
         },
         [&] {
             host->Step(1, FRAME);
             EXPECT_FALSE(doomed);
             EXPECT_TRUE(survivor);
         }, false, nullptr},
        {"particles play once and stop on exit", [&](float x) {
             auto* t = MakeTrigger<ParticleSystemTrigger>(x);
             GameObject* child = GameObject::Create("Dust");
             child->transform()->SetParent(t->transform(), false);
             particles = child->AddComponent<ParticleSystem>();
             // With automatic play off, only the trigger can start the system.
             particles->main.playOnAwake = false;
             // The trigger takes the first particle system below it at creation:
             // made with the system already in place, as a level object is.
             GameObject* copy = dynamic_cast<GameObject*>(Object::Instantiate(t->gameObject()));
             // The first trigger was created before its child existed and so holds no particle
             // system. It is removed, and the reference is pointed at the system in the copy,
             // since the old one dies with its parent.
             Object::DestroyImmediate(t->gameObject());
             copy->transform()->SetPosition(Vector3(x, 20, 0));
             particles = copy->GetComponentInChildren<ParticleSystem>();
             return copy->GetComponent<ParticleSystemTrigger>();
         },
         nullptr, true, nullptr},
        {"movement state", [&](float x) {
             auto* t = MakeTrigger<ChangeMovementStateTrigger>(x);
             SetField(t, "_newMovementState", Ref<MovementState>(climbing));
             return t;
         },
         [&] {
             both([&](StandInPallbearer* b) { EXPECT_EQ(b->CurrentMovementState(), climbing); });
             neither([&](StandInPallbearer* b) { EXPECT_EQ(b->CurrentMovementState(), walking); });
             // Changing to the climbing state also brings up the button mashing prompt of the
             // team.
             EXPECT_TRUE(prompt->activeSelf());
         }, false, nullptr},
        {"drop with a boost", [&](float x) {
             auto* t = MakeTrigger<DropTrigger>(x);
             // The second value is the amount that reaches the pallbearers as BoostAmount, here 2.
             SetField(t, "_velocityBoostData", VelocityBoostData{0.0f, 2.0f, true});
             return t;
         },
         [&] {
             both([](StandInPallbearer* b) {
                 EXPECT_EQ(b->falls, 1);
                 ASSERT_EQ(b->boosts.size(), 1u);
                 EXPECT_EQ(b->boosts[0].BoostAmount, 2.0f);
             });
         }, false, nullptr},
        {"drop without a boost", [&](float x) { return MakeTrigger<DropTrigger>(x); },
         [&] {
             both([](StandInPallbearer* b) {
                 // An untouched DropTrigger still makes both pallbearers fall, but passes on no
                 // boost at all.
                 EXPECT_EQ(b->falls, 1);
                 EXPECT_TRUE(b->boosts.empty());
             });
         }, false, nullptr},
        {"backwards movement", [&](float x) { return MakeTrigger<EnableBackwardsMovementTrigger>(x); },
         [&] { both([](StandInPallbearer* b) { EXPECT_TRUE(b->backwardsAllowed); }); }, false, nullptr},
        {"camera offset, kept by an exit within a second", [&](float x) {
             // The exit follows the entry after a single frame, well inside the one-second
             // cooldown, so the offset must still be (1, 2, 0) after leaving. The exit after the
             // cooldown has its own test.
             auto* t = MakeTrigger<ChangeCameraFollowTargetOffsetTrigger>(x);
             SetField(t, "_followTargetOffset", Vector3(1, 2, 0));
             return t;
         },
         [&] { EXPECT_TRUE(Camera0()->followOffset == Vector3(1, 2, 0)); }, true,
         [&] { EXPECT_TRUE(Camera0()->followOffset == Vector3(1, 2, 0)); }},
        {"camera size, reset on exit", [&](float x) { return MakeTrigger<ChangeCameraOrthographicSizeTrigger>(x); },
         [&] { EXPECT_EQ(Camera0()->targetSize, 5.0f); }, true, [&] { EXPECT_EQ(Camera0()->targetSize, 3.5f); }},
    };
    float x = 200;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share their bodies, so whatever an earlier trigger recorded or changed is put
        // back first. Without this a fall count of 1 would become 2 in the second drop case.
        for (auto& team : p)
            for (StandInPallbearer* b : team) {
                Leave(b);
                b->heightOverrides.clear();
                b->isStopped = false;
                b->stoppingSpeed = 0;
                b->afterStop = nullptr;
                b->falls = 0;
                b->boosts.clear();
                // Besides undoing the state change, this gives the camera size case the state
                // whose 3.5 it expects on exit.
                b->SetCurrentMovementState(walking);
            }
        TeamCorpse(team0)->immune = false;
        // Empties the record of calls, so that a music fade from an earlier case cannot satisfy or
        // spoil this one.
        presentation.calls.clear();
        PlayerTrigger* trigger = c.make(x += 10);
        host->Step(1, FRAME);
        // Makes sure the system is silent before the entry. The reference is set only during the
        // particle case, which clears it when done.
        if (particles) particles->Stop();
        Enter(p[0][0], trigger);
        if (particles) {
            EXPECT_TRUE(particles->isPlaying());
        }
        if (c.afterEnter) c.afterEnter();
        if (c.leave) {
            Leave(p[0][0]);
            if (particles) {
                EXPECT_FALSE(particles->isPlaying());
                // The other team's body enters the same trigger, and the particles stay silent:
                // the single play is shared between teams, not granted to each.
                Enter(p[1][0], trigger);
                EXPECT_FALSE(particles->isPlaying()) << "plays once per life";
                particles = nullptr;
            }
            if (c.afterLeave) c.afterLeave();
        }
    }
}

TEST_F(TriggerTest, TheCameraOffsetResetsToTheStateOnAnExitAfterItsCooldown) {
    MovementState* walking = State("Walking", Vector3(0, 1, 0));
    // The reset takes its offset from the team's current state, so the state is set before the
    // trigger is entered.
    for (StandInPallbearer* b : p[0]) b->SetCurrentMovementState(walking);
    auto* t = MakeTrigger<ChangeCameraFollowTargetOffsetTrigger>(300);
    SetField(t, "_followTargetOffset", Vector3(1, 2, 0));
    host->Step(1, FRAME);
    Enter(p[0][1], t);
    // 1.1 seconds is just past the one-second cooldown, so this exit is allowed to reset the
    // offset from (1, 2, 0) to the walking state's (0, 1, 0).
    Run(1.1f);
    Leave(p[0][1]);
    EXPECT_TRUE(Camera0()->followOffset == Vector3(0, 1, 0));
}

// The team's camera gone (or its team): the camera triggers do nothing, and nothing throws.
TEST_F(TriggerTest, CameraTriggersOfATeamWithoutItsCameraDoNothing) {
    // Destroyed immediately rather than at the end of a frame, so the camera is already gone when
    // the triggers are made.
    Object::DestroyImmediate(team0->GetCameraController());
    auto* size = MakeTrigger<ChangeCameraOrthographicSizeTrigger>(300);
    auto* offset = MakeTrigger<ChangeCameraFollowTargetOffsetTrigger>(310);
    host->Step(1, FRAME);
    // An exception in a trigger callback is looked for in the log, so the capture has to be open
    // before the first entry.
    LogCapture log;
    Enter(p[0][0], size);
    Leave(p[0][0]);
    Enter(p[0][0], offset);
    // Waits out the cooldown, so that the exit gets as far as the reset and meets the missing
    // camera there too.
    Run(1.1f);
    Leave(p[0][0]);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
    // The entry itself is still accepted and recorded; only its effect on the camera is left out.
    EXPECT_EQ(size->AffectedTeams().size(), 1u);
    EXPECT_EQ(offset->AffectedTeams().size(), 1u);
}

// Neither trigger is told to disable itself here, so these kinds do it by default. The destroyer
// also has nothing to destroy, which does not keep it from switching off.
TEST_F(TriggerTest, TheDisablingKindsSwitchTheirCollidersOff) {
    auto* backwards = MakeTrigger<EnableBackwardsMovementTrigger>(300);
    auto* destroyer = MakeTrigger<DestroyGameObjectsTrigger>(310);
    host->Step(1, FRAME);
    Enter(p[0][0], backwards);
    Enter(p[0][0], destroyer);
    EXPECT_FALSE(backwards->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(destroyer->GetComponent<Collider>()->enabled());
}

TEST_F(TriggerTest, PlainTriggersReactToCoffinsAndCorpses) {
    PhysicMaterial* icy = ScriptableObject::CreateInstance<PhysicMaterial>();
    PhysicMaterial* rough = ScriptableObject::CreateInstance<PhysicMaterial>();
    GameObject* g = GameObject::Create("Ice");
    g->transform()->SetPosition(Vector3(300, 20, 0));
    g->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* ice = g->AddComponent<ChangeCoffinMaterialTrigger>();
    SetField(ice, "_onEntryPhysicsMaterial", Ref<PhysicMaterial>(icy));
    SetField(ice, "_onExitPhysicsMaterial", Ref<PhysicMaterial>(rough));
    // A loose coffin body (no team: it stays where it is put) and a loose corpse body.
    GameObject* box = GameObject::Create("Loose Coffin");
    box->AddComponent<StandInCoffin>();
    // Kinematic, so that gravity does not move the body between being placed and being checked.
    box->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* boxCollider = box->AddComponent<BoxCollider>();
    GameObject* body = GameObject::Create("Loose Corpse");
    body->AddComponent<StandInCorpse>();
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* bodyCollider = body->AddComponent<BoxCollider>();
    GameObject* o = GameObject::Create("Overshoot");
    o->transform()->SetPosition(Vector3(320, 20, 0));
    o->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* overshoot = o->AddComponent<OvershootAchievementTrigger>();
    host->Step(1, FRAME);

    // The corpse goes first, while neither collider has a material, so a null afterwards shows
    // that the trigger ignored it.
    Enter(bodyCollider, ice);
    EXPECT_EQ(bodyCollider->sharedMaterial(), nullptr) << "not a coffin";
    Enter(boxCollider, ice);
    EXPECT_EQ(boxCollider->sharedMaterial(), icy);
    Leave(boxCollider);
    // Leaving applies the exit material; it does not bring back the null from before the entry.
    EXPECT_EQ(boxCollider->sharedMaterial(), rough);
    // The coffin has to come before the corpse: once the corpse has switched this collider off, a
    // later body could not show that it is ignored.
    Enter(boxCollider, overshoot);
    EXPECT_TRUE(o->GetComponent<Collider>()->enabled()) << "not a corpse";
    Enter(bodyCollider, overshoot);
    EXPECT_FALSE(o->GetComponent<Collider>()->enabled());
}

// Switches twice on purpose. The sprite is the same after one switch or two, but the sorting
// offset adds up: 0 + 3 + 3 = 6.
TEST_F(TriggerTest, ASpriteVariantSwitchesItsSpriteAndAddsItsOffsetEachTime) {
    Sprite* grave = Sprite::Find("grave");
    // A missing sprite would make the variant null, and the pass with a variant would then prove
    // nothing.
    ASSERT_NE(grave, nullptr);
    for (bool withVariant : {true, false}) {
        SCOPED_TRACE(withVariant);
        GameObject* g = GameObject::Create("Sign");
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Find("panel"));
        auto* v = g->AddComponent<SpriteVariant>();
        // Without a variant the sprite must stay as it was, while the sorting offset is still
        // added.
        if (withVariant) SetField(v, "_variant", Ref<Sprite>(grave));
        SetField(v, "_sortingOrderOffset", 3);
        v->Switch();
        v->Switch();
        EXPECT_EQ(r->sprite(), withVariant ? grave : Sprite::Find("panel"));
        EXPECT_EQ(r->sortingOrder(), 6);
    }
}

}  // namespace
}  // namespace qm::play_test
