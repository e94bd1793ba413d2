#include <gtest/gtest.h>

#include "PlayLevel.h"
#include "support/ScriptedPlayers.h"

namespace qm::play_test {
namespace {

// Two players on the phone's sticks walk the Demo Level from its start to the
// grave: they climb and leave the hill, claim both checkpoints, pass the
// level's triggers, are stopped before the grave, and the corpse laid in it
// wins the level and rolls the credits.
TEST_F(PlayLevelTest, ScriptedPlayersWalkTheDemoLevelToTheGrave) {
    LoadLevel(GameMode::LocalMultiplayer);
    Players()->StartForMobile();
    Team* team = FirstTeam();
    ASSERT_NE(team, nullptr);
    StandInPallbearer* left = TeamPallbearer(team, 0);
    StandInPallbearer* right = TeamPallbearer(team, 1);

    ScriptedPlayers players;
    const int frames = static_cast<int>(40.0f / FRAME);
    players.Add(InputRoute::Touch, 0).Walk(frames, 1.0f);
    players.Add(InputRoute::Touch, 1).Walk(frames, 1.0f);
    players.Arm();
    float highest = 0.0f;
    int checkpointAtHill = -2;
    float sizeOnHill = -1.0f;
    for (int f = 0; f < frames && !right->isStopped; ++f) {
        host->Step(1, FRAME);
        const float x = left->transform()->position().x;
        if (x > 57 && x < 60) {
            highest = std::max(highest, left->transform()->position().y);
            sizeOnHill = camera->targetSize;
            checkpointAtHill = team->CurrentCheckpointIndex();
        }
    }
    ASSERT_TRUE(right->isStopped) << "the players never reached the stop before the grave";
    EXPECT_TRUE(left->isStopped);
    EXPECT_EQ(left->stoppingSpeed, 1.5f);
    EXPECT_TRUE(presentation.Called("music fade 3"));
    // Up the extruded slope onto the hill's ground tile.
    EXPECT_NEAR(highest, 2.5f, 1e-3f);
    EXPECT_EQ(sizeOnHill, 6.5f);
    EXPECT_EQ(checkpointAtHill, 0);
    EXPECT_EQ(team->CurrentCheckpointIndex(), 1);
    for (StandInPallbearer* p : {left, right}) EXPECT_EQ(p->heightOverrides, std::vector<float>{0.9f});
    EXPECT_TRUE(camera->followOffset == Vector3(1.5f, -0.5f, 0));
    // Stopped before the grave's edge, where the stop trigger stands.
    EXPECT_LT(right->transform()->position().x, 96.0f);
    const float stoppedAt = right->transform()->position().x;
    Run(1.0f);
    EXPECT_EQ(right->transform()->position().x, stoppedAt);

    // The corpse goes over the edge into the grave.
    StandInCorpse* corpse = TeamCorpse(team);
    corpse->transform()->SetPosition(Vector3(100, 1, 0));
    corpse->Release();
    Run(1.0f);
    EXPECT_TRUE(Level()->IsPlayingVictoryRoutine());
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 0);
    Run(23.0f);
    EXPECT_EQ(ActiveSceneName(), "Credits Scene");
}

}  // namespace
}  // namespace qm::play_test
