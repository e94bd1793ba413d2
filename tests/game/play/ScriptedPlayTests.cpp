// The phone's stick rule between scripted players and the level's stand-in
// pallbearer bodies (they walk at the stick's x) in place of the rig.
#include <gtest/gtest.h>

#include "PlayLevel.h"
#include "game/mobile/MobileInput.h"
#include "support/ScriptedPlayers.h"

namespace qm::play_test {
namespace {

using ScriptedPlayTest = PlayLevelTest;

TEST_F(ScriptedPlayTest, AStickAt059WalksAtHalfSpeedAndTheGapHoldsToTheStopBeforeTheGrave) {
    LoadLevel(GameMode::LocalMultiplayer);
    Players()->StartForMobile();
    Team* team = FirstTeam();
    ASSERT_NE(team, nullptr);
    StandInPallbearer* left = TeamPallbearer(team, 0);
    StandInPallbearer* right = TeamPallbearer(team, 1);
    const float leftStart = left->transform()->position().x;
    const float rightStart = right->transform()->position().x;

    // Five seconds with the right player's stick at 0.59, which the phone's stick
    // rule reads as half speed; then both at full stick (with a jump tap) for 40 s.
    const int fiveSeconds = static_cast<int>(5.0f / FRAME + 0.5f);
    ScriptedPlayers players;
    players.Add(InputRoute::Touch, 0).Walk(fiveSeconds, 1.0f).Walk(2000, 1.0f);
    players.Add(InputRoute::Touch, 1).Walk(fiveSeconds, 0.59f).Tap(1.0f).Walk(2000, 1.0f);
    players.Play(*host, fiveSeconds, FRAME);
    const float leftWalked = left->transform()->position().x - leftStart;
    const float rightWalked = right->transform()->position().x - rightStart;
    EXPECT_NEAR(leftWalked, left->walkSpeed * 5.0f, 0.3f);
    EXPECT_NEAR(rightWalked / leftWalked, 0.5f, 0.03f);

    const float gap = left->transform()->position().x - right->transform()->position().x;

    // From then on both walk alike, until the leader meets the stop trigger and the team stops.
    players.Play(*host, players.length() - fiveSeconds, FRAME);
    EXPECT_EQ(team->CurrentCheckpointIndex(), 1);
    EXPECT_TRUE(left->isStopped);
    EXPECT_TRUE(right->isStopped);
    EXPECT_NEAR(left->transform()->position().x, 94.0f, 1.0f);
    EXPECT_NEAR(left->transform()->position().x - right->transform()->position().x, gap, 0.3f);
    EXPECT_FALSE(Level()->HasGameEnded());
}

}  // namespace
}  // namespace qm::play_test
