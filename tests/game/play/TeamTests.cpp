#include <gtest/gtest.h>

#include <limits>

#include "PlayLevel.h"
#include "engine/base/Debug.h"
#include "game/play/rig/MovementState.h"
#include "game/play/teams/TeamDuplicateObject.h"
#include "game/play/teams/TutorialPrompt.h"
#include "game/play/triggers/StopMovementTrigger.h"

namespace qm::play_test {
namespace {

class TeamTest : public PlayLevelTest {
protected:
    // The flag goes first because the teams exist as soon as LoadLevel returns: the callers read
    // Teams() without stepping a frame. Setting it after the load would be too late for the second
    // team.
    void LoadTeamMode() {
        GameManager::Instance()->SetIsTeamMode(true);
        LoadLevel(GameMode::LocalMultiplayer);
    }
};

TEST_F(TeamTest, TeamModeBuildsASecondTeamWithItsOwnCoffinAndCamera) {
    LoadTeamMode();
    ASSERT_EQ(Players()->Teams().size(), 2u);
    Team* first = Players()->Teams()[0].Get();
    Team* second = Players()->Teams()[1].Get();
    EXPECT_EQ(second->gameObject()->name(), "Team 2");
    EXPECT_EQ(second->TeamIndex(), 1);
    EXPECT_EQ(first->GetCoffin(), coffin.Get());
    ASSERT_NE(second->GetCoffin(), nullptr);
    EXPECT_NE(second->GetCoffin(), coffin.Get());
    // The copied coffin starts where the scene's coffin is. With both in one place, team 1's
    // corpse must list the other team's coffin as ignored, and exactly that one, which is checked
    // below.
    EXPECT_TRUE(second->GetCoffin()->transform()->position() == coffin->transform()->position());
    ASSERT_NE(second->GetCameraController(), nullptr);
    EXPECT_NE(second->GetCameraController(), camera.Get());
    EXPECT_EQ(TeamPallbearer(second, 0)->gameObject()->name(), "Team 2 - Left Pallbearer");
    EXPECT_EQ(first->GetOtherTeam(), second);
    EXPECT_EQ(second->GetOtherTeam(), first);
    EXPECT_TRUE(presentation.visible["divider"]);
    EXPECT_GE(coffin->visibilityUpdates, 1);
    ASSERT_EQ(TeamCorpse(first)->ignoredCoffins.size(), 1u);
    EXPECT_EQ(TeamCorpse(first)->ignoredCoffins[0].Get(), second->GetCoffin());
    // Two teams of two pallbearers: the list spans both teams.
    EXPECT_EQ(Players()->AllPallbearers().size(), 4u);

    // Back to no mode: the copies go, the scene's coffin and camera stay.
    Ref<Coffin> copied = second->GetCoffin();
    // Taken as Refs before the mode changes, since the second team and its raw pointers are gone
    // afterwards and could not be asked.
    Ref<CameraController> copiedCamera = second->GetCameraController();
    GameManager::Instance()->SetGameMode(GameMode::None);
    // The destruction caused by leaving the mode is complete only after a frame.
    host->Step(1, FRAME);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(copiedCamera);
    EXPECT_TRUE(coffin);
    EXPECT_TRUE(camera);
    EXPECT_FALSE(presentation.visible["divider"]);
    EXPECT_TRUE(Players()->Teams().empty());
    EXPECT_TRUE(Players()->AllPallbearers().empty());
    // The scene's coffin outlives its team, so it must let go of the corpse that belonged to that
    // team.
    EXPECT_EQ(coffin->GetCorpse(), nullptr);
}

TEST_F(TeamTest, InTeamModeTheLastFallRebuildsTheTeamOnceAndTheLevelGoesOn) {
    ScriptableEnum::CreateRuntimeValue<MovementState>("Walking");
    LoadTeamMode();
    Players()->StartForMobile();
    Team* first = Players()->Teams()[0].Get();
    // This index comes back twice: in the log text of the respawn and as the checkpoint of the
    // rebuilt team.
    first->SetCurrentCheckpointIndex(0);
    // The raw pointer is of no use once the old team is destroyed, so later checks go through this
    // Ref.
    Ref<Team> old = first;
    std::vector<Ref<StandInPallbearer>> oldPallbearers{TeamPallbearer(first, 0), TeamPallbearer(first, 1)};
    int respawned = 0;
    Team* fresh = nullptr;
    Players()->OnTeamRespawned.Subscribe([&](Team* t) {
        ++respawned;
        fresh = t;
    });
    // Opened before the fall, so that the respawn message is counted from the first time it is
    // logged.
    LogCapture log;
    StandInCorpse* corpse = TeamCorpse(first);
    corpse->transform()->SetPosition(Vector3(10, 1, 0));
    corpse->Release();
    Run(1.0f);
    // In team mode a fall neither ends the game nor counts as a failure; the team is marked for
    // respawn instead.
    EXPECT_FALSE(Level()->HasGameEnded());
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 0);
    EXPECT_TRUE(old->IsBeingRespawned());
    for (const Ref<StandInPallbearer>& p : oldPallbearers) {
        EXPECT_TRUE(p->isStopped);
        EXPECT_EQ(p->stoppingSpeed, 10000.0f);
    }
    // Asked once per pallbearer, rebuilt once.
    size_t asked = 0;
    // rfind with position 0 matches only at the start of the message, and the comparison adds 1 or
    // 0. The number in the text is one-based: "team 1" is Teams()[0].
    for (const LogEntry& e : log.Entries()) asked += e.message.rfind("Destroying and respawning team 1 at checkpoint index: 0", 0) == 0;
    EXPECT_EQ(asked, 1u);
    // 1.0 + 1.9 = 2.9 seconds after the release: the old team is already gone and no new one has
    // been announced, so there is a gap with neither.
    Run(1.9f);
    EXPECT_EQ(respawned, 0);
    EXPECT_FALSE(old);
    // Now 3.5 seconds in total, so the rebuild must come between 2.9 and 3.5 seconds. A change to
    // the respawn delay has to move these two runs with it.
    Run(0.6f);
    ASSERT_EQ(respawned, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->name(), "Team 1");
    EXPECT_EQ(fresh->CurrentCheckpointIndex(), 0);
    // The camera is kept and handed to the new team, unlike the coffin and the pallbearers, which
    // are new objects.
    EXPECT_EQ(fresh->GetCameraController(), camera.Get());
    EXPECT_TRUE(camera->startedAtCheckpoint);
    // Coffin from the template at the first checkpoint, on the ground at the old coffin's height.
    auto* newCoffin = dynamic_cast<StandInCoffin*>(fresh->GetCoffin());
    ASSERT_NE(newCoffin, nullptr);
    EXPECT_EQ(newCoffin->gameStarts, 1);
    ASSERT_EQ(fresh->Pallbearers().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TeamPallbearer(fresh, i)->gameStarts, 1);
        EXPECT_EQ(TeamPallbearer(fresh, i)->CurrentMovementState(), MovementState::Walking());
    }
    // The rebuilt team takes the place of the old one; it is not added as a third.
    EXPECT_EQ(Players()->Teams().size(), 2u);
    for (const Ref<StandInPallbearer>& p : oldPallbearers) EXPECT_FALSE(p);
}

TEST_F(TeamTest, LosingTheLastPallbearerBreaksTheCoffinOnlyOnceTheGameStarted) {
    // Both passes load the level afresh, so the break counter is checked on a new coffin.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "not started");
        LoadLevel(GameMode::LocalMultiplayer);
        if (started) Players()->StartForMobile();
        Team* team = FirstTeam();
        Object::Destroy(TeamPallbearer(team, 0)->gameObject());
        host->Step(1, FRAME);
        EXPECT_EQ(coffin->bottomBreaks, 0);
        ASSERT_EQ(team->Pallbearers().size(), 1u);
        // Index 0 again: the destroyed pallbearer has left the list, so the survivor has moved to
        // the front.
        Object::Destroy(TeamPallbearer(team, 0)->gameObject());
        host->Step(1, FRAME);
        EXPECT_EQ(coffin->bottomBreaks, started ? 1 : 0);
        EXPECT_TRUE(team->Pallbearers().empty());
        EXPECT_TRUE(Players()->AllPallbearers().empty());
        // A team without pallbearers is full, and the level's camera pass skips it.
        EXPECT_TRUE(team->IsTeamFull());
        // An arbitrary marker. If the camera pass handled this team it would write its own height
        // over it; finding -100 after a frame shows that the team was skipped.
        camera->overrideHeight = -100.0f;
        host->Step(1, FRAME);
        EXPECT_EQ(camera->overrideHeight, -100.0f);
        // The search for the maximum starts at the lowest float and returns it when there is
        // nobody to compare, so callers must expect this value for empty teams.
        EXPECT_EQ(Players()->GetFurthestPallbearerXPosition(), -std::numeric_limits<float>::max());
    }
}

TEST_F(TeamTest, PallbearerAveragesAndTheFurthestOne) {
    LoadLevel(GameMode::LocalMultiplayer);
    Team* team = FirstTeam();
    StandInPallbearer* left = TeamPallbearer(team, 0);
    StandInPallbearer* right = TeamPallbearer(team, 1);
    left->speedBoost = 1.0f;
    right->speedBoost = 3.0f;
    // (1 + 3) / 2 = 2 while both carry.
    EXPECT_FLOAT_EQ(PlayerManager::GetAveragedPallbearerSpeedBoost(team), 2.0f);
    right->carrying = false;
    // Someone who does not carry drops out of both the sum and the divisor: 1 / 1 = 1, not 1 / 2.
    EXPECT_FLOAT_EQ(PlayerManager::GetAveragedPallbearerSpeedBoost(team), 1.0f);
    left->carrying = false;
    // With no carriers the result is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(PlayerManager::GetAveragedPallbearerSpeedBoost(team), 0.0f);
    // Neither pallbearer carries at this point, so the furthest position does not depend on
    // carrying.
    EXPECT_NEAR(Players()->GetFurthestPallbearerXPosition(), 1.2f, 1e-4f);
    EXPECT_FALSE(team->IsTeamFull());
    left->SetHasAssignedPlayer(true);
    EXPECT_FALSE(team->IsTeamFull());
    right->SetHasAssignedPlayer(true);
    EXPECT_TRUE(team->IsTeamFull());
    EXPECT_EQ(PlayerManager::GetAveragedPallbearerHeight(nullptr), 0.0f);
}

// Prompts under the coffin and the pallbearers, found inactive too.
TEST_F(TeamTest, TutorialPromptsShowByTypeOnceWhenAskedAndNotWhileDisabled) {
    LoadLevel(GameMode::LocalMultiplayer);
    Team* team = FirstTeam();
    auto addPrompt = [](Transform* parent, TutorialPromptType type, bool once) {
        GameObject* g = GameObject::Create("Prompt");
        g->transform()->SetParent(parent, false);
        TutorialPrompt* p = g->AddComponent<TutorialPrompt>();
        p->SetPromptType(type);
        p->SetOnlyShowOnce(once);
        p->SetStabilizeRotation(true);
        return p;
    };
    TutorialPrompt* raven = addPrompt(coffin->transform(), TutorialPromptType::Raven, false);
    TutorialPrompt* mash = addPrompt(TeamPallbearer(team, 1)->transform(), TutorialPromptType::MashingButtons, true);
    // The prompts are created active and hide themselves by the end of their first frame.
    host->Step(1, FRAME);
    EXPECT_FALSE(raven->gameObject()->activeSelf());
    EXPECT_FALSE(mash->gameObject()->activeSelf());
    team->ShowTutorialPrompt(TutorialPromptType::MashingButtons);
    EXPECT_TRUE(mash->gameObject()->activeSelf());
    EXPECT_FALSE(raven->gameObject()->activeSelf());
    // Upright while its parent tilts.
    TeamPallbearer(team, 1)->transform()->SetLocalEulerAngles(Vector3(0, 0, 30));
    host->Step(1, FRAME);
    // The parent is tilted by 30 degrees about z, and the prompt turns back so that its world
    // rotation stays at 0.
    EXPECT_NEAR(mash->transform()->eulerAngles().z, 0.0f, 1e-3f);
    team->HideTutorialPrompt(TutorialPromptType::MashingButtons);
    EXPECT_FALSE(mash->gameObject()->activeSelf());
    team->ShowTutorialPrompt(TutorialPromptType::MashingButtons);
    EXPECT_FALSE(mash->gameObject()->activeSelf()) << "shown once only";
    team->ShowTutorialPrompt(TutorialPromptType::Raven);
    EXPECT_TRUE(raven->gameObject()->activeSelf());
    // Disabling hides a prompt that is already showing and also blocks later requests. Raven is
    // not limited to one showing, so the refusal below comes from the disabling alone.
    team->SetTutorialPromptsDisabled(true);
    EXPECT_FALSE(raven->gameObject()->activeSelf());
    team->ShowTutorialPrompt(TutorialPromptType::Raven);
    EXPECT_FALSE(raven->gameObject()->activeSelf());
}

// A level object with its own trigger, copied for team 2 when the game starts in team mode.
TEST_F(TeamTest, TeamDuplicatesCopyForTheSecondTeamOnlyInTeamMode) {
    for (bool teamMode : {false, true}) {
        SCOPED_TRACE(teamMode ? "team mode" : "one team");
        // Set in both passes, so the first one does not depend on the flag's earlier value.
        GameManager::Instance()->SetIsTeamMode(teamMode);
        LoadLevel(GameMode::LocalMultiplayer);
        GameObject* parent = GameObject::Create("Props");
        GameObject* gate = GameObject::Create("Gate");
        gate->transform()->SetParent(parent->transform(), false);
        gate->transform()->SetPosition(Vector3(200, 5, 0));
        gate->AddComponent<BoxCollider>()->SetIsTrigger(true);
        auto* trigger = gate->AddComponent<StopMovementTrigger>();
        Ref<TeamDuplicateObject> duplicator = gate->AddComponent<TeamDuplicateObject>();
        host->Step(1, FRAME);
        Players()->StartForMobile();
        host->Step(1, FRAME);
        // The trailing space is part of the name given to the copy.
        GameObject* copy = GameObject::Find("Gate (Team Duplicate) ");
        // The original keeps -1 in both modes; only the copy is tied to the second team, index 1.
        EXPECT_EQ(trigger->TeamIndexFilter(), -1);
        if (!teamMode) {
            EXPECT_EQ(copy, nullptr);
            EXPECT_TRUE(duplicator);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        // The duplicating component is gone from the original and absent from the copy, so neither
        // can be copied again. With one team it stays in place.
        EXPECT_FALSE(duplicator);
        EXPECT_EQ(copy->GetComponent<TeamDuplicateObject>(), nullptr);
        EXPECT_EQ(copy->transform()->parent(), parent->transform());
        EXPECT_TRUE(copy->transform()->position() == Vector3(200, 5, 0));
        EXPECT_EQ(copy->GetComponent<StopMovementTrigger>()->TeamIndexFilter(), 1);
    }
}

}  // namespace
}  // namespace qm::play_test
