#include <gtest/gtest.h>

#include <algorithm>

#include "PlayLevel.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "support/ScriptedPlayers.h"

namespace qm::play_test {
namespace {

class CoffinCorpseTest : public PlayLevelTest {
protected:
    void Start(DifficultyMode difficulty) {
        realCoffin = true;
        LoadLevel(GameMode::LocalMultiplayer, difficulty);
        team = FirstTeam();
        ASSERT_NE(team, nullptr);
        Run(1.5f);  // the corpse settles in its tray during the scene's first second
        Players()->StartForMobile();
        Run(0.1f);
        ASSERT_TRUE(Level()->HasGameStarted());
        CarryWithStandIns(team);
    }
    Coffin* TheCoffin() const { return team->GetCoffin(); }
    Corpse* TheCorpse() const { return team->GetCorpse(); }
    // Turns the coffin over until the corpse lies on the ground beside it.
    void TipOut() {
        Rigidbody* body = TheCoffin()->GetRigidbody();
        body->SetIsKinematic(true);
        const Quaternion level = body->rotation();
        for (int i = 1; i <= 200 && !TheCorpse()->IsOnGround(); ++i) {
            body->MoveRotation(Quaternion::Euler(0, 0, -4.0f * static_cast<float>(std::min(i, 30))) * level);
            host->Step(1, FRAME);
        }
        body->MoveRotation(level);
        host->Step(1, FRAME);
        body->SetIsKinematic(false);
    }
    Team* team = nullptr;
};

TEST_F(CoffinCorpseTest, TheCorpseSettlesInItsTrayWithoutAFallAndEasyGivesThree) {
    struct Case {
        DifficultyMode difficulty;
        int falls;
    };
    for (Case c : {Case{DifficultyMode::Normal, 1}, Case{DifficultyMode::Easy, 3}, Case{DifficultyMode::Hard, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        Start(c.difficulty);
        Corpse* corpse = TheCorpse();
        ASSERT_NE(corpse, nullptr);
        EXPECT_EQ(corpse->NumFallsRemaining(), c.falls);
        EXPECT_FALSE(corpse->IsOnGround());
        EXPECT_EQ(corpse->GetTeam(), team);
        EXPECT_FALSE(TheCoffin()->GetRigidbody()->isKinematic());
        // Lies in the tray, not on the ground.
        const float hips = corpse->Hips()->position().y;
        EXPECT_NEAR(hips, TheCoffin()->transform()->position().y, 0.25f);
        TearDown();
        SetUp();
    }
}

// A tip-out uses one fall; with none left the head comes off, the camera
// follows it and the level restarts five seconds later.
TEST_F(CoffinCorpseTest, TheLastFallTakesTheHeadOffAndRestartsTheLevel) {
    Start(DifficultyMode::Normal);
    Corpse* corpse = TheCorpse();
    TipOut();
    ASSERT_TRUE(corpse->IsOnGround());
    EXPECT_EQ(corpse->NumFallsRemaining(), 0);
    CorpseHead* head = corpse->Head()->GetComponent<CorpseHead>();
    EXPECT_TRUE(head->HasDetached());
    EXPECT_EQ(corpse->Head()->GetComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(realCamera->FollowTarget(), corpse->Head()->transform());
    EXPECT_EQ(realCamera->FollowSpeed(), 0.75f);
    EXPECT_TRUE(Level()->HasGameEnded());
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 1);
    Run(5.5f);
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 1);
    EXPECT_FALSE(Level()->HasGameStarted()) << "the level was loaded again";
}

// On Easy: one fall per lift; a corpse put back by the coffin keeps its falls.
TEST_F(CoffinCorpseTest, OnEasyEachLiftCostsOneFallAndAReturnKeepsTheCount) {
    Start(DifficultyMode::Easy);
    TipOut();
    Corpse* first = TheCorpse();
    ASSERT_TRUE(first->IsOnGround());
    EXPECT_EQ(first->NumFallsRemaining(), 2);
    Run(1.0f);  // bouncing along the ground uses no more
    EXPECT_EQ(TheCorpse()->NumFallsRemaining(), 2);
    TheCoffin()->ReturnCorpseToCoffin();
    Run(0.1f);
    Corpse* second = TheCorpse();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->NumFallsRemaining(), 2);
    EXPECT_FALSE(second->IsOnGround());
    EXPECT_NE(second->HipsToCoffinJoint(), nullptr);
    Run(1.2f);
    EXPECT_EQ(second->HipsToCoffinJoint(), nullptr) << "the pin lasts a second";
    EXPECT_FALSE(Level()->HasGameEnded());
}

// The stop-movement trigger makes the corpse hardy: it still lands and reports,
// but uses no fall.
TEST_F(CoffinCorpseTest, AnImmuneCorpseLandsWithoutUsingAFall) {
    Start(DifficultyMode::Normal);
    TheCorpse()->SetIsImmuneToGroundDamage(true);
    TipOut();
    EXPECT_TRUE(TheCorpse()->IsOnGround());
    EXPECT_EQ(TheCorpse()->NumFallsRemaining(), 1);
    EXPECT_FALSE(TheCorpse()->Head()->GetComponent<CorpseHead>()->HasDetached());
    EXPECT_FALSE(Level()->HasGameEnded());
}

TEST_F(CoffinCorpseTest, DamageBreaksTheBottomOnlyWithinTheHealDelay) {
    Start(DifficultyMode::Normal);
    Coffin* coffin = TheCoffin();
    coffin->TakeDamage(40);
    coffin->TakeDamage(40);
    Run(6.0f);
    EXPECT_EQ(coffin->Health(), 100.0f);
    coffin->TakeDamage(40);
    EXPECT_FALSE(coffin->IsBroken());
    coffin->TakeDamage(40);
    coffin->TakeDamage(40);
    EXPECT_TRUE(coffin->IsBroken());
}

// A broken bottom drops the corpse through: it has no falls left, so its
// landing fails the level.
TEST_F(CoffinCorpseTest, ABrokenBottomDropsTheCorpseAndFailsTheLevel) {
    Start(DifficultyMode::Easy);
    Coffin* coffin = TheCoffin();
    coffin->BreakBottom();
    coffin->BreakBottom();
    EXPECT_TRUE(coffin->IsBroken());
    EXPECT_EQ(TheCorpse()->NumFallsRemaining(), 0);
    for (Collider* c : coffin->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->gameObject()->name() == "Bottom") {
            EXPECT_FALSE(c->enabled());
        }
    EXPECT_GT(realCamera->ShakeTimer(), 0.0f);
    Run(2.0f);
    EXPECT_TRUE(TheCorpse()->IsOnGround());
    EXPECT_TRUE(Level()->HasGameEnded());
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 1);
}

}  // namespace
}  // namespace qm::play_test

namespace qm::play_test {
namespace {

// The whole road with the real coffin and corpse on the stand-in carriers:
// up and over the hill, past both checkpoints, stopped before the grave; the
// coffin tipped over the edge lays the corpse in the grave, which wins.
TEST_F(CoffinCorpseTest, TheCorpseIsCarriedToTheGraveAndWins) {
    struct Case {
        DifficultyMode difficulty;
    };
    for (Case c : {Case{DifficultyMode::Easy}, Case{DifficultyMode::Normal}, Case{DifficultyMode::Hard}}) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        Start(c.difficulty);
        StandInPallbearer* right = TeamPallbearer(team, 1);
        ScriptedPlayers players;
        const int frames = static_cast<int>(80.0f / FRAME);
        for (int side = 0; side < 2; ++side)
            // Slowly over the fallen headstone (at x 85), which these carriers step up instead of jumping.
            players.Add(InputRoute::Touch, side)
                .Walk(25, 0.2f).Walk(25, 0.4f).Walk(25, 0.6f).Walk(1600, 0.8f)
                .Walk(25, 0.6f).Walk(25, 0.4f).Walk(600, 0.2f).Walk(frames - 2325, 0.5f);
        players.Arm();
        float droppedAt = -1.0f;
        for (int f = 0; f < frames && !right->isStopped; ++f) {
            host->Step(1, FRAME);
            if (droppedAt < 0 && TheCorpse()->IsOnGround()) droppedAt = TheCoffin()->transform()->position().x;
        }
        EXPECT_EQ(droppedAt, -1.0f);
        ASSERT_TRUE(right->isStopped) << "never reached the stop before the grave, got to " << right->transform()->position().x;
        EXPECT_FALSE(TheCorpse()->IsOnGround()) << "the corpse stayed in the coffin all the way";
        EXPECT_EQ(team->CurrentCheckpointIndex(), c.difficulty == DifficultyMode::Hard ? -1 : 1) << "Hard has none";
        Run(1.0f);
        // Over the edge: the carriers let go and the coffin tips into the grave.
        for (Joint* j : TheCoffin()->gameObject()->GetComponents<ConfigurableJoint>()) Object::Destroy(j);
        Rigidbody* body = TheCoffin()->GetRigidbody();
        body->SetIsKinematic(true);
        while (body->position().x < 99.5f) {
            body->MovePosition(body->position() + Vector3(1.0f * FRAME, 0, 0));
            host->Step(1, FRAME);
        }
        TipOut();
        Run(1.0f);
        EXPECT_TRUE(TheCorpse()->IsInGrave());
        EXPECT_TRUE(Level()->IsPlayingVictoryRoutine());
        EXPECT_EQ(GameManager::Instance()->NumFailures(), 0);
        Run(23.0f);
        EXPECT_EQ(ActiveSceneName(), "Credits Scene");
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace qm::play_test

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/play/corpse/EdgeMarker.h"

namespace qm::play_test {
namespace {

// Markers live under the UI, which outlives a level; each corpse takes its own
// with it, so restarting the level does not pile them up.
TEST_F(CoffinCorpseTest, EdgeMarkersGoWithTheirCorpsesAcrossRestarts) {
    EdgeMarker::Factory = [] {
        GameObject* o = GameObject::Create("Edge Marker");
        RectTransform::Ensure(o);
        o->AddComponent<CanvasGroup>();
        Object::DontDestroyOnLoad(o);
        return o->AddComponent<EdgeMarker>();
    };
    realCoffin = true;
    for (int restart = 0; restart < 20; ++restart) {
        LoadLevel(GameMode::LocalMultiplayer, DifficultyMode::Normal);
        Run(0.1f);
        ASSERT_EQ(Object::FindObjectsByType<EdgeMarker>().size(), 1u) << restart;
    }
    EdgeMarker* marker = Object::FindObjectsByType<EdgeMarker>().front();
    EXPECT_EQ(marker->Target(), FirstTeam()->GetCorpse()->Hips()->transform());
    EXPECT_EQ(FirstTeam()->GetCorpse()->GetEdgeMarker(), marker);
    EdgeMarker::Factory = nullptr;
}

TEST(EdgeMarker, TheArrowPointsTowardTheSideTheTargetIsOff) {
    struct Case {
        Vector3 p;
        float angle;
    };
    for (Case c : {Case{{-5, 300, 0}, 90}, Case{{1300, 300, 0}, -90}, Case{{600, -10, 0}, 180}, Case{{600, 800, 0}, 0},
                   Case{{600, 300, 0}, 33}})
        EXPECT_EQ(EdgeMarker::ArrowAngle(c.p, 1280, 720, 33), c.angle) << c.p.x << "," << c.p.y;
}

}  // namespace
}  // namespace qm::play_test
