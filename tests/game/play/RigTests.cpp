// The pallbearer rig from its template on the real "Demo Level", with the real
// physics: walking pace and boost, height, jumps, gaps, falls, legs and the
// joint modifier.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayLevel.h"
#include "engine/assets/AssetLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/play/rig/JointModifier.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/rig/PallbearerLeg.h"
#include "support/ScriptedPlayers.h"

namespace qm::play_test {
namespace {

class RigTest : public PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        AssetLoader::Install();
        auto* source = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Pallbearer", GameObject::StaticType()));
        ASSERT_NE(source, nullptr);
        // InstallStandIns passes on this component of the template, so it has to be there before
        // the template is accepted.
        ASSERT_NE(source->GetComponent<Pallbearer>(), nullptr);
        pallbearerTemplate = source;
    }
    // Loads the level with the rig and starts it on the phone controls.
    void Start() {
        // Repeats the steps of LoadLevel by hand, because the coffin must get its body between
        // InstallStandIns and the first frame, when the team is built and the hands take hold.
        GameManager* game = GameManager::Instance();
        game->SetDifficultyMode(DifficultyMode::Normal);
        game->SetGameMode(GameMode::LocalMultiplayer);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
        InstallStandIns();
        // The hands hold on to the coffin's body.
        coffin->carried = true;
        auto* body = coffin->gameObject()->AddComponent<Rigidbody>();
        body->SetMass(20.0f);
        body->SetAngularDamping(1.0f);
        coffin->gameObject()->AddComponent<BoxCollider>()->SetSize(Vector3(2.2f, 0.45f, 0.5f));
        host->Step(1, FRAME);
        // Needs the team from the frame just stepped, and turns the waiting level into a running
        // game.
        Players()->StartForMobile();
        team = FirstTeam();
        ASSERT_NE(team, nullptr);
        left = team->Pallbearers().at(0).Get();
        right = team->Pallbearers().at(1).Get();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // The stand-in corpse rides inside the coffin without pushing it.
        if (Corpse* corpse = team->GetCorpse())
            Physics::IgnoreCollision(corpse->GetComponent<Collider>(), coffin->GetComponent<Collider>());
        walking = MovementState::Walking();
        ASSERT_EQ(left->CurrentMovementState(), walking);
    }
    // Distances are measured on the ground-joint body, which the hips follow with a small offset.
    float X(Pallbearer* p) const { return p->GroundJointRigidbodyPosition().x; }

    Team* team = nullptr;
    Pallbearer* left = nullptr;
    Pallbearer* right = nullptr;
    MovementState* walking = nullptr;
};

TEST_F(RigTest, TheEightMovementStatesAreAuthored) {
    for (const char* name : {"Idle", "Walking", "Walking Slowly", "Skiing", "Skiing Climbing", "Ski Lift", "Boating", "Mini Game"})
        EXPECT_NE(ScriptableEnum::GetValue<MovementState>(name), nullptr) << name;
    // The count catches a ninth state that the list of names above would miss.
    EXPECT_EQ(MovementState::AllMovementStates().size(), 8u);
    EXPECT_GT(MovementState::Walking()->MovementSpeed, MovementState::WalkingSlowly()->MovementSpeed);
    EXPECT_TRUE(MovementState::SkiingClimbing()->MashButtonsToMove);
}

TEST_F(RigTest, CruiseWalksAtTheStatesSpeedAndAFullStickBoostsUpToItsBound) {
    Start();
    const float speed = walking->MovementSpeed;
    ScriptedPlayers players;
    // At 0.02 s a frame, both players rest for 2 s, hold the stick for 3 s and let go for 3 s. The
    // Play calls below cut this one script into measured stretches.
    players.Add(InputRoute::Touch, 0).Wait(100).Walk(150, 1.0f).Wait(150);
    players.Add(InputRoute::Touch, 1).Wait(100).Walk(150, 1.0f).Wait(150);
    // The first 0.5 s is left out of the measurement, so the start from rest does not lower the
    // average.
    players.Play(*host, 25, FRAME);
    float x0 = X(left);
    players.Play(*host, 75, FRAME);
    // The ray ahead starts at the hips, which lead the ground-joint body a little.
    const float cruise = (X(left) - x0) / 1.5f;
    EXPECT_GT(cruise, speed);
    EXPECT_LT(cruise, 1.4f * speed);
    EXPECT_NEAR(left->SpeedBoost(), 0.0f, 1e-4f);
    // One second of full stick raises the boost by its change rate (capped).
    players.Play(*host, 50, FRAME);
    // The stick raises it by its change rate while the decay draws it back.
    EXPECT_NEAR(left->SpeedBoost(), std::min(walking->MaxSpeedBoost, walking->SpeedBoostChangeRate - walking->SpeedBoostDecayRate), 0.05f);
    // The stick has now been held for 2.5 s, long enough for the boost to rest at its bound.
    players.Play(*host, 75, FRAME);
    EXPECT_NEAR(left->SpeedBoost(), walking->MaxSpeedBoost, 1e-3f);
    x0 = X(left);
    players.Play(*host, 25, FRAME);
    const float boosted = (X(left) - x0) / 0.5f;
    // Dividing by the measured cruise rather than the state's speed cancels what the leading hips
    // add to both. A base speed of 2 with a bound of 1 would give 1.5.
    EXPECT_NEAR(boosted / cruise, (speed + walking->MaxSpeedBoost) / speed, 0.12f);
    // The last 0.5 s of stick was used up by the measurement above, so this stretch is all
    // release.
    players.Play(*host, 150, FRAME);
    // Released on the phone: back to cruise.
    EXPECT_NEAR(left->SpeedBoost(), 0.0f, 1e-3f);
    EXPECT_GT(left->GroundJointRigidbodyPosition().x, 3.0f);
    // The hips follow the ground-joint body.
    EXPECT_NEAR(left->Hips()->position().x, X(left), 0.1f);
    EXPECT_NEAR(left->Hips()->position().y - left->GroundHeight(), left->TargetHeight(), 0.08f);
}

}  // namespace
}  // namespace qm::play_test
namespace qm::play_test {
namespace {

TEST_F(RigTest, AJumpFollowsItsCurveAndIsRefusedWhileRunningAndForItsCooldown) {
    Start();
    // Lets the rig settle, so the ground height read below is a resting one.
    host->Step(20, FRAME);
    const float duration = walking->JumpDuration;
    ScriptedPlayers players;
    // Held for the whole jump and a little after: one jump, then the next after the cool-down.
    const int held = static_cast<int>((duration + 0.1f) / FRAME);
    players.Add(InputRoute::Touch, 0).Jump(held).Wait(100);
    players.Add(InputRoute::Touch, 1).Wait(held + 100);
    // The jump is measured from the body's own resting height, so no offset to the ground comes
    // into it.
    const float ground = left->GroundJointRigidbodyPosition().y;
    float highest = ground;
    int jumpsSeen = 0;
    bool wasJumping = false;
    // Stepping one frame at a time lets the loop count each change from not jumping to jumping,
    // and not the frames spent in the air.
    for (int f = 0; f < held; ++f) {
        players.Play(*host, 1, FRAME);
        highest = std::max(highest, left->GroundJointRigidbodyPosition().y);
        if (left->IsJumping() && !wasJumping) ++jumpsSeen;
        wasJumping = left->IsJumping();
    }
    EXPECT_EQ(jumpsSeen, 1) << "a held button repeats only after the cool-down";
    // The height is sampled once a frame, so the true peak can lie between two samples.
    EXPECT_NEAR(highest - ground, walking->JumpHeight, 0.06f);
    // Only player 0 pressed, so this shows that the press reached one pallbearer and not the pair.
    EXPECT_FALSE(right->IsJumping());
    players.Play(*host, 100, FRAME);
    EXPECT_FALSE(left->IsJumping());
    EXPECT_NEAR(left->GroundJointRigidbodyPosition().y, ground, 0.02f);
}

TEST_F(RigTest, TheStickRaisesAndLowersTheHipsWithinTheStatesRange) {
    Start();
    ScriptedPlayers players;
    // Three seconds up and four seconds down are enough to reach either end of the range from
    // wherever the hips start.
    players.Add(InputRoute::Touch, 0).Hold(150, {0.0f, 1.0f}).Hold(200, {0.0f, -1.0f});
    players.Add(InputRoute::Touch, 1).Wait(350);
    players.Play(*host, 150, FRAME);
    // The target stops exactly on the bound, so it is compared as equal. The hips are driven there
    // by physics and get a tolerance.
    EXPECT_FLOAT_EQ(left->TargetHeight(), walking->HeightRange.Max());
    EXPECT_NEAR(left->Hips()->position().y - left->GroundJointRigidbodyPosition().y, walking->HeightRange.Max(), 0.03f);
    players.Play(*host, 200, FRAME);
    EXPECT_FLOAT_EQ(left->TargetHeight(), walking->HeightRange.Min());
    EXPECT_NEAR(left->NormalizedHeight(), 0.0f, 1e-5f);
}

TEST_F(RigTest, AFallCannotLandWithinHalfASecondAndThenDropsTheHipsAQuarter) {
    Start();
    host->Step(10, FRAME);
    // No stick is used in this test, so the only change to the target height is the drop on
    // landing.
    const float before = left->TargetHeight();
    left->StartFalling();
    left->SetVelocityBoost(0.2f, 6.0f, false);
    host->Step(20, FRAME);  // 0.4 s: launched and still falling
    EXPECT_TRUE(left->IsFalling());
    EXPECT_GT(left->GroundJointRigidbodyPosition().y, left->GroundHeight());
    host->Step(100, FRAME);
    EXPECT_FALSE(left->IsFalling());
    // The drop stops at the lower end of the range: from 0.9 with a minimum of 0.8, the result
    // would be 0.8 and not 0.65.
    EXPECT_NEAR(left->TargetHeight(), std::max(before - 0.25f, walking->HeightRange.Min()), 1e-5f);
    EXPECT_NEAR(left->GroundJointRigidbodyPosition().y, left->GroundHeight(), 0.02f);
}

TEST_F(RigTest, LegsStepAStepBehindAndEachStepArmsOneFootstep) {
    Start();
    // The order is fixed: leg 0 is the front one and leg 1 the back one.
    PallbearerLeg* front = left->Legs().at(0).Get();
    PallbearerLeg* back = left->Legs().at(1).Get();
    EXPECT_TRUE(front->IsFrontLeg());
    EXPECT_FALSE(back->IsFrontLeg());
    int steps = 0;
    const float legStart = front->transform()->position().x;
    Vector3 lastTarget = front->TargetFootPosition();
    for (int f = 0; f < 150; ++f) {
        host->Step(1, FRAME);
        // The target stays planted between steps, so any change of its x marks a new step and an
        // exact comparison works.
        if (front->TargetFootPosition().x != lastTarget.x) {
            ++steps;
            // A new target lies a step ahead of the leg.
            EXPECT_NEAR(front->TargetFootPosition().x - front->transform()->position().x, walking->StepDistance, 0.1f);
            lastTarget = front->TargetFootPosition();
        }
        // Feet stay on or above the ground and below the hips.
        EXPECT_GE(front->CurrentFootPosition().y, left->GroundHeight() - 1e-3f);
        EXPECT_LT(front->CurrentFootPosition().y, left->Hips()->position().y);
    }
    // A step lands a step ahead and the next comes a step behind: two step lengths apart.
    const float walked = front->transform()->position().x - legStart;
    // For example, 6 units walked with a step distance of 0.5 should give 6 steps. The tolerance
    // covers the unfinished steps at both ends.
    EXPECT_NEAR(static_cast<float>(steps), walked / (2.0f * walking->StepDistance), 1.5f);
}

TEST(PallbearerLegKnee, AStretchedLegHasNoBendAndAShortOneBendsForward) {
    // The expected bend is the length 0.5 less the distance from hip to foot, and never below 0. A
    // foot at y 0.7 is 0.3 away and bends by 0.2, while one at y 0.2 is 0.8 away and stays
    // straight.
    const Vector3 hip(0, 1, 0);
    struct Case {
        Vector3 foot;
        float bend;  // knee distance from the hip-foot midpoint
    } cases[] = {{{0, 0.5f, 0}, 0.0f}, {{0, 0.2f, 0}, 0.0f}, {{0, 0.7f, 0}, 0.2f}, {{0.3f, 0.9f, 0}, 0.5f - std::sqrt(0.1f)}};
    for (const Case& c : cases) {
        const Vector3 knee = PallbearerLeg::KneePosition(hip, c.foot, 0.5f);
        const Vector3 mid = (hip + c.foot) / 2.0f;
        EXPECT_NEAR((knee - mid).magnitude(), c.bend, 1e-5f);
        // A straight leg has its knee on the midpoint, so it has no forward side to check.
        if (c.bend > 0.0f && (c.foot - hip).magnitude() > 1e-4f) {
            EXPECT_GT(knee.x, mid.x) << "knees bend forward";
        }
    }
}

// Tests the modifier on a bare joint between two bodies, without a level or a rig. The joint's
// starting values are the defaults that the expectations below are worked out from.
class JointModifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<EngineTestHost>(EngineOptions{});
        GameObject* a = GameObject::Create("A");
        a->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* b = GameObject::Create("B");
        b->AddComponent<Rigidbody>();
        joint = a->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(b->GetComponent<Rigidbody>());
        // Three different motions are used, so a revert that mixed up the axes would show.
        joint->SetXMotion(ConfigurableJointMotion::Limited);
        joint->SetYMotion(ConfigurableJointMotion::Free);
        joint->SetAngularZMotion(ConfigurableJointMotion::Locked);
        joint->SetXDrive({100, 10, 3.4028235e38f, false});
        // The infinite force differs from the x drive's largest float on purpose: infinity times
        // zero is NaN, while the largest float times zero is 0.
        joint->SetYDrive({200, 20, INFINITY, false});
        joint->SetSlerpDrive({50, 5, 3.4028235e38f, false});
        modifier = a->AddComponent<JointModifier>();
        // The joint is handed over fully set up, so the values above can serve as the modifier's
        // defaults.
        modifier->SetJoint(joint);
    }
    std::unique_ptr<EngineTestHost> host;
    ConfigurableJoint* joint = nullptr;
    JointModifier* modifier = nullptr;
};

// A temporary factor applies to the default and leaves it alone, so 0.5 twice gives 50 both times
// from 100. A permanent one also moves the default: 100 becomes 50, then 25. After that a
// temporary 1 gives 25 and a temporary 2 gives 50.
TEST_F(JointModifierTest, TemporaryMultipliersStartFromTheDefaultsAndPermanentOnesCompound) {
    struct Step {
        float multiplier;
        bool permanent;
        float expectedSpring;  // of the x drive, after the step
    } steps[] = {{0.5f, false, 50}, {0.5f, false, 50}, {0.5f, true, 50}, {0.5f, true, 25}, {1.0f, false, 25}, {2.0f, false, 50}};
    for (const Step& s : steps) {
        modifier->SetXDriveMultiplier(s.multiplier, s.permanent);
        EXPECT_FLOAT_EQ(joint->xDrive().positionSpring, s.expectedSpring);
        EXPECT_EQ(joint->xDrive().maximumForce, 3.4028235e38f) << "the force is kept";
    }
}

TEST_F(JointModifierTest, AZeroFactorOnUnlimitedForcesGivesNoNaNAndTheGroupsLeaveTheSlerpDrive) {
    // The y drive's force is infinite, so a plain multiplication by zero would leave NaN in the
    // joint.
    modifier->SetAllDrivesMultiplier(0.0f);
    for (const JointDrive& d : {joint->xDrive(), joint->yDrive()}) {
        EXPECT_EQ(d.positionSpring, 0.0f);
        EXPECT_EQ(d.positionDamper, 0.0f);
        EXPECT_FALSE(std::isnan(d.maximumForce));
    }
    EXPECT_EQ(joint->slerpDrive().positionSpring, 50.0f);
    // The factor 1 brings back 200, which shows that the zero was applied to the drive and not to
    // the stored default.
    modifier->SetAllDrivesMultiplier(1.0f);
    EXPECT_EQ(joint->yDrive().positionSpring, 200.0f);
    // The two factors are for the spring and the damper, in that order: 200 becomes 400 and 20
    // becomes 10.
    modifier->SetYDriveMultiplier(2.0f, 0.5f, false);
    EXPECT_EQ(joint->yDrive().positionSpring, 400.0f);
    EXPECT_EQ(joint->yDrive().positionDamper, 10.0f);
}

TEST_F(JointModifierTest, ATimedLockOfOneAxisRevertsAllSixMotionsAfterItsTime) {
    // Only the flag for the y motion is set, so the limited x motion must stay as it was.
    modifier->LockJointsForTime(0.5f, false, true, false, false, false, false);
    EXPECT_EQ(joint->yMotion(), ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->xMotion(), ConfigurableJointMotion::Limited);
    joint->SetZMotion(ConfigurableJointMotion::Free);  // changed meanwhile
    // These 20 steps reach 0.4 s, still inside the lock of 0.5 s. The 10 steps further down pass
    // its end at 0.6 s.
    host->Step(20, 0.02f);
    EXPECT_EQ(joint->yMotion(), ConfigurableJointMotion::Locked);
    host->Step(10, 0.02f);
    EXPECT_EQ(joint->yMotion(), ConfigurableJointMotion::Free);
    EXPECT_EQ(joint->zMotion(), ConfigurableJointMotion::Free) << "the captured default";
    EXPECT_EQ(joint->angularZMotion(), ConfigurableJointMotion::Locked);
}

}  // namespace
}  // namespace qm::play_test
namespace qm::play_test {
namespace {

TEST_F(RigTest, ATripDropsTheHandsMakesThePartnerASwolebearerAndTheTripperWalksBackToReconnect) {
    Start();
    // Half a second lets both pallbearers settle with the coffin in hand, which the trip needs as
    // its starting point.
    host->Step(25, FRAME);
    ASSERT_TRUE(left->IsCarryingCoffin());
    left->Trip();
    EXPECT_TRUE(left->IsTripping());
    EXPECT_FALSE(left->IsCarryingCoffin());
    // The partner takes over the whole load in the same call, before any frame is stepped.
    EXPECT_TRUE(right->IsSwolebearer());
    EXPECT_TRUE(right->IsCarryingCoffin());
    EXPECT_EQ(coffin->bottomBreaks, 0) << "the partner still carried";
    // Lying, then up again within the stun and get-up time.
    host->Step(static_cast<int>(2.3f / FRAME), FRAME);
    EXPECT_FALSE(left->IsTripping());
    EXPECT_NEAR(left->Hips()->rotation().eulerAngles().z, 0.0f, 1.0f);
    // The tripper hurries after the coffin and takes hold again on the flat.
    ScriptedPlayers players;
    // Full stick lets the tripper catch up, while the partner's idle stick leaves it at its own
    // pace.
    players.Add(InputRoute::Touch, 0).Walk(400, 1.0f);
    players.Add(InputRoute::Touch, 1).Wait(400);
    bool reconnected = false;
    // Looks every 10 frames and stops at the first success, so the checks below see the state soon
    // after the hands take hold, within 8 s at most.
    for (int f = 0; f < 400 && !reconnected; f += 10) {
        players.Play(*host, 10, FRAME);
        // Holding the coffin is not enough by itself, as the reconnecting phase must be over too.
        reconnected = left->IsCarryingCoffin() && !left->IsReconnectingToCoffin();
    }
    EXPECT_TRUE(reconnected);
    EXPECT_FALSE(right->IsSwolebearer()) << "the partner is back to normal";
    EXPECT_TRUE(left->IsControllable());
    EXPECT_TRUE(right->IsControllable());
    EXPECT_FALSE(coffin->resetting);
}

TEST_F(RigTest, ATripWhileThePartnerHasLetGoBreaksTheCoffinsBottom) {
    Start();
    host->Step(10, FRAME);
    // With the partner's hands gone first, nobody is left to hold the coffin when the other one
    // trips.
    right->DestroyHandJoints();
    left->Trip();
    EXPECT_EQ(coffin->bottomBreaks, 1);
    // A partner without a hold cannot take over the load, unlike in the test above.
    EXPECT_FALSE(right->IsSwolebearer());
}

TEST_F(RigTest, MashingStatesBoostPerReversalOnlyAndHoldTheDecayBriefly) {
    Start();
    MovementState* climbing = MovementState::SkiingClimbing();
    // Both get the state, so the pair moves by the same rules while only the left one is mashing.
    left->SetCurrentMovementState(climbing);
    right->SetCurrentMovementState(climbing);
    host->Step(2, FRAME);
    ScriptedPlayers players;
    ScriptedPlayer& p = players.Add(InputRoute::Touch, 0);
    p.Walk(20, 1.0f);  // one side held: one push, then nothing
    // The stick ends the hold at +1, so each of these eight single frames is a reversal, the first
    // one included.
    for (int i = 0; i < 4; ++i) p.Walk(1, -1.0f).Walk(1, 1.0f);
    players.Add(InputRoute::Touch, 1).Wait(40);
    players.Play(*host, 20, FRAME);
    // Twenty frames on one side may earn one push at most. Only the upper bound is checked, as
    // decay may have taken some of it back.
    EXPECT_LE(left->SpeedBoost(), climbing->SpeedBoostChangeRate + 1e-4f);
    const float afterHold = left->SpeedBoost();
    players.Play(*host, 8, FRAME);
    // Eight reversals, each worth the change rate, with a touch hold of 0.15 s between decays.
    EXPECT_NEAR(left->SpeedBoost(), std::min(climbing->MaxSpeedBoost, afterHold + 8 * climbing->SpeedBoostChangeRate), 0.05f);
}

TEST_F(RigTest, AHotdogLeavesAFartThatLaunchesThePallbearerAndChewingEndsOnTheNormalFace) {
    Start();
    host->Step(10, FRAME);
    // The boost given here is kept until the release, so the pallbearer stays on the ground for
    // now.
    left->EatHotdog(2.5f, VelocityBoostData{0.25f, 5.0f, false});
    // Chewing lasts 2.5 s (each wait of the routine may end a frame late).
    host->Step(static_cast<int>(3.0f / FRAME), FRAME);
    // Chewing is over: the normal face again, or the strain of a tilted coffin.
    Sprite* face = left->FaceSpriteRenderer()->sprite();
    EXPECT_TRUE(face == left->FaceData().NormalFace.Get() || face == left->FaceData().StrainingFace.Get());
    // The timer is still running after chewing, so the launch is pending and has not happened yet.
    EXPECT_GT(left->FartReleaseTimer(), 0.0f);
    EXPECT_FALSE(left->IsFalling());
    // Another 0.6 s takes the timer past its end without any button being pressed.
    host->Step(static_cast<int>(0.6f / FRAME), FRAME);
    EXPECT_TRUE(left->IsFalling()) << "released by its timer";
    EXPECT_GT(left->GroundJointRigidbodyPosition().y, left->GroundHeight() + 0.2f);
    host->Step(100, FRAME);
    EXPECT_FALSE(left->IsFalling());
}

TEST_F(RigTest, AJumpPressWithAFartPendingFartsInsteadOfJumping) {
    Start();
    host->Step(10, FRAME);
    // The long time keeps the timer far from its end after 1.2 s, so the launch below can come
    // only from the press.
    left->EatHotdog(10.0f, VelocityBoostData{0.25f, 5.0f, false});
    host->Step(60, FRAME);
    ASSERT_GT(left->FartReleaseTimer(), 0.0f);
    ScriptedPlayers players;
    // The press is spent on the pending release, which is why the pallbearer falls without ever
    // counting as jumping.
    players.Add(InputRoute::Touch, 0).Tap();
    players.Add(InputRoute::Touch, 1).Wait(2);
    players.Play(*host, 2, FRAME);
    EXPECT_FALSE(left->IsJumping());
    EXPECT_TRUE(left->IsFalling());
    // The timer is cleared outright, so the same hotdog cannot launch a second time.
    EXPECT_EQ(left->FartReleaseTimer(), 0.0f);
}

TEST_F(RigTest, TheHatBreaksOffAtItsForceAndIsASmallPropAfterwards) {
    Start();
    host->Step(10, FRAME);
    ASSERT_TRUE(left->HasHat());
    Rigidbody* hat = nullptr;
    // The hat is one of the rig's own bodies and is told apart by its object's name.
    for (const Ref<Rigidbody>& r : left->Rigidbodies())
        if (r && r->gameObject()->name() == "Hat") hat = r.Get();
    ASSERT_NE(hat, nullptr);
    hat->AddForce(Vector3(0, 0.1f, 0), ForceMode::Impulse);  // a nudge holds
    host->Step(5, FRAME);
    EXPECT_TRUE(left->HasHat());
    // An impulse of about 7.2 against the nudge of 0.1, so the two lie well on either side of the
    // breaking force.
    hat->AddForce(Vector3(4, 6, 0), ForceMode::Impulse);
    host->Step(5, FRAME);
    EXPECT_FALSE(left->HasHat());
    EXPECT_EQ(hat->gameObject()->layer(), 12);
    // Each pallbearer's hat hangs on its own joint, so the partner keeps his.
    EXPECT_TRUE(right->HasHat());
}

}  // namespace
}  // namespace qm::play_test
namespace qm::play_test {
namespace {

// The real coffin and corpse of the Demo Level carried by the rig.
class RigCarryTest : public RigTest {
protected:
    void StartCarrying() {
        // Must be set before LoadLevel, where InstallStandIns picks the real coffin and camera by
        // it. The coffin and walking members stay unset on this path, so these tests reach the
        // coffin and corpse through the team.
        realCoffin = true;
        LoadLevel(GameMode::LocalMultiplayer);
        Players()->StartForMobile();
        team = FirstTeam();
        ASSERT_NE(team, nullptr);
        left = team->Pallbearers().at(0).Get();
        right = team->Pallbearers().at(1).Get();
        // The real coffin comes with its own body, so the hands must already hold it without the
        // setup done in Start.
        ASSERT_TRUE(left->IsCarryingCoffin());
        ASSERT_TRUE(right->IsCarryingCoffin());
    }
};

TEST_F(RigCarryTest, AtCruiseThePairCarriesTheCorpseOverTheFlatAndUpTheHill) {
    StartCarrying();
    Corpse* corpse = team->GetCorpse();
    ASSERT_NE(corpse, nullptr);
    const int falls = corpse->NumFallsRemaining();
    ScriptedPlayers players;
    // Neither stick is touched for the whole 35 s, so the pair moves at cruise speed alone.
    players.Add(InputRoute::Touch, 0).Wait(1750);
    players.Add(InputRoute::Touch, 1).Wait(1750);
    for (int f = 0; f < 1750; f += 50) {
        players.Play(*host, 50, FRAME);
        // Checked every second of game time. The first failure ends the test and prints how far
        // the pair had come.
        ASSERT_FALSE(corpse->IsOnGround()) << "at x " << X(left);
    }
    // Catches a short touch between two checks, after which the corpse would no longer be on the
    // ground but would have lost a fall.
    EXPECT_EQ(corpse->NumFallsRemaining(), falls);
    EXPECT_GT(X(right), 44.0f) << "on the hill";
}

}  // namespace
}  // namespace qm::play_test
namespace qm::play_test {
namespace {

TEST_F(RigCarryTest, JumpingOutOfStepTipsTheCorpseOut) {
    StartCarrying();
    Corpse* corpse = team->GetCorpse();
    ASSERT_NE(corpse, nullptr);
    ScriptedPlayers players;
    // The left one hops again and again at full stick while the right one holds back.
    ScriptedPlayer& hopper = players.Add(InputRoute::Touch, 0);
    // Thirty rounds of 4 frames of jump and 20 of walking make 720 frames, the same length as the
    // partner's script.
    for (int i = 0; i < 30; ++i) hopper.Jump(4, 1.0f).Walk(20, 1.0f);
    // Pulling back keeps the right one from boosting along, so the gap and the tilt between the
    // two keep changing.
    players.Add(InputRoute::Touch, 1).Walk(720, -1.0f);
    bool dropped = false;
    // Stops at the first ground contact seen, and gives the pair 14.4 s at most to lose the
    // corpse.
    for (int f = 0; f < 720 && !dropped; f += 10) {
        players.Play(*host, 10, FRAME);
        dropped = corpse->IsOnGround();
    }
    EXPECT_TRUE(dropped);
}

}  // namespace
}  // namespace qm::play_test
