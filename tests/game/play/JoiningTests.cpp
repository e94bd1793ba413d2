// Players join the level's team with their keyboard or gamepads before it
// starts; their seats survive reloads; idle games go back to the menu.
#include "PlayLevel.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "game/play/joining/SharedPlayerDevice.h"

namespace qm::play_test {
namespace {

// Starts each test in a freshly loaded level where nobody has joined, and drives the joining with
// injected key and gamepad presses.
class JoiningTest : public PlayLevelTest {
protected:
    // The cooldown belongs to the level's player manager, so it can only be cleared after the
    // load, and a test that loads again has to clear it again. At zero, presses in quick
    // succession all count.
    void SetUp() override {
        PlayLevelTest::SetUp();
        LoadLevel(GameMode::LocalMultiplayer);
        Players()->SetJoinCooldown(0.0f);
    }
    void TearDown() override {
        for (int32_t id : pads) InputInjection::RemoveVirtualGamepad(id);
        PlayLevelTest::TearDown();
    }
    // Takes two frames, one with the key down and one with it up. Without the second, a later
    // press of the same key would not be seen as a new one.
    void Key(KeyCode key) {
        InputInjection::InjectKey(key, true);
        host->Step(1, FRAME);
        InputInjection::InjectKey(key, false);
        host->Step(1, FRAME);
    }
    // The step gives the input system a frame to notice the new device before a test presses
    // anything on it. The id is kept in pads for TearDown.
    int32_t AddPad(const std::string& name) {
        pads.push_back(InputInjection::AddVirtualGamepad(name));
        host->Step(1, FRAME);
        return pads.back();
    }
    void Pad(int32_t id, GamepadButton b) {
        InputInjection::InjectGamepadButton(id, b, true);
        host->Step(1, FRAME);
        InputInjection::InjectGamepadButton(id, b, false);
        host->Step(1, FRAME);
    }
    StandInPallbearer* Left() const { return TeamPallbearer(FirstTeam(), 0); }
    StandInPallbearer* Right() const { return TeamPallbearer(FirstTeam(), 1); }
    // Counts live seats rather than entries: a Ref whose object has been destroyed tests false, so
    // a stale entry adds nothing.
    size_t Seats() const {
        size_t n = 0;
        for (const auto& s : Players()->SharedPlayerDevices()) n += s ? 1 : 0;
        return n;
    }
    // Gamepads TearDown still has to remove. A test that removes its own must clear this list too.
    std::vector<int32_t> pads;
};

TEST_F(JoiningTest, OneKeyboardSeatsBothPallbearersAndSplitsWhenTheGameStarts) {
    // Space asks for the left side and Return for the right; the tests below rely on this pairing.
    Key(KeyCode::Space);
    ASSERT_TRUE(Left()->HasAssignedPlayer());
    EXPECT_FALSE(Right()->HasAssignedPlayer());
    ASSERT_EQ(Seats(), 1u);
    SharedPlayerDevice* seat = Players()->SharedPlayerDevices().front().Get();
    EXPECT_EQ(seat->gameObject()->name(), "SharedPlayerDevice: " + InputSystem::keyboard().displayName());
    EXPECT_EQ(seat->GetPlayerInput()->deviceId(), InputSystem::keyboard().deviceId());
    EXPECT_TRUE(presentation.visible["join prompt"]);

    // The second join comes from a device that already has a seat, so the seat becomes shared and
    // the count stays at one.
    Key(KeyCode::Return);
    ASSERT_TRUE(Right()->HasAssignedPlayer());
    EXPECT_EQ(Seats(), 1u);
    EXPECT_TRUE(seat->IsSharedByTwoPlayers());
    // Before the start both read the whole keyboard.
    InputInjection::InjectKey(KeyCode::Return, true);
    // Stepped by hand instead of through Key, because WasPressedThisFrame holds only for the frame
    // of the press and has to be read before the release.
    host->Step(1, FRAME);
    EXPECT_TRUE(Left()->JumpAction()->WasPressedThisFrame());
    EXPECT_TRUE(Right()->JumpAction()->WasPressedThisFrame());
    InputInjection::InjectKey(KeyCode::Return, false);
    host->Step(1, FRAME);
    EXPECT_FALSE(presentation.visible["join prompt"]);
    EXPECT_TRUE(presentation.visible["start prompt"]);

    // The jump that comes right after the last join does not start the game.
    Key(KeyCode::Space);
    EXPECT_FALSE(Level()->HasGameStarted());
    // Waits out the short pause after the last join, so that the same key that was ignored a
    // moment ago now starts the game.
    Run(0.3f);
    Key(KeyCode::Space);
    ASSERT_TRUE(Level()->HasGameStarted());
    // Then each reads its half: Enter is the right player's jump only.
    InputInjection::InjectKey(KeyCode::Return, true);
    host->Step(1, FRAME);
    EXPECT_FALSE(Left()->JumpAction()->WasPressedThisFrame());
    EXPECT_TRUE(Right()->JumpAction()->WasPressedThisFrame());
    InputInjection::InjectKey(KeyCode::Return, false);
    host->Step(1, FRAME);
    EXPECT_FALSE(presentation.visible["start prompt"]);
}

TEST_F(JoiningTest, ARightSeatRequestWhileOnlyTheLeftIsFreeGivesTheLeft) {
    const int32_t pad = AddPad("Pad A");
    Pad(pad, GamepadButton::South);  // right
    ASSERT_TRUE(Right()->HasAssignedPlayer());
    // The right side is already taken by the gamepad, so the request falls back to the free left
    // side. It comes from a second device and therefore makes a second seat.
    Key(KeyCode::Return);  // right again, from the keyboard
    EXPECT_TRUE(Left()->HasAssignedPlayer());
    EXPECT_EQ(Seats(), 2u);
}

TEST_F(JoiningTest, TwoGamepadsSeatOnePlayerEachButALoneGamepadSeatsTwo) {
    struct Case { int padCount; bool secondSeatOnSamePad; };
    // The number of connected gamepads decides the outcome. Alone, a gamepad may seat both sides;
    // with two connected, the first one's request for the right is refused and that side stays
    // free for the other.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        LoadLevel(GameMode::LocalMultiplayer);
        Players()->SetJoinCooldown(0.0f);
        std::vector<int32_t> mine;
        for (int i = 0; i < c.padCount; ++i) mine.push_back(AddPad("Pad " + std::to_string(i)));
        Pad(mine[0], GamepadButton::LeftShoulder);
        Pad(mine[0], GamepadButton::RightShoulder);
        EXPECT_TRUE(Left()->HasAssignedPlayer()) << c.padCount;
        EXPECT_EQ(Right()->HasAssignedPlayer(), c.secondSeatOnSamePad) << c.padCount;
        if (c.padCount == 2) {
            // The right trigger is an axis, not a button, so it is pushed to 1 and let back to 0
            // by hand; it asks for the right side as the right shoulder does.
            InputInjection::InjectGamepadAxis(mine[1], GamepadAxis::RightTrigger, 1.0f);
            host->Step(1, FRAME);
            InputInjection::InjectGamepadAxis(mine[1], GamepadAxis::RightTrigger, 0.0f);
            host->Step(1, FRAME);
            EXPECT_TRUE(Right()->HasAssignedPlayer());
            EXPECT_EQ(Seats(), 2u);
        }
        for (int32_t id : mine) InputInjection::RemoveVirtualGamepad(id);
        pads.clear();
        // Leaving the game mode destroys the seats, so the second round starts with both sides
        // empty.
        GameManager::Instance()->SetGameMode(GameMode::None);
        host->Step(1, FRAME);  // the seats go at the end of the frame
    }
}

TEST_F(JoiningTest, APressDuringTheCooldownJoinsNobody) {
    Players()->SetJoinCooldown(0.3f);
    Key(KeyCode::Space);
    EXPECT_FALSE(Left()->HasAssignedPlayer());
    // The first press and its release already took two frames, so this wait carries the clock past
    // the 0.3 seconds.
    Run(0.3f);
    Key(KeyCode::Space);
    EXPECT_TRUE(Left()->HasAssignedPlayer());
}

TEST_F(JoiningTest, AfterAReloadTheSameDevicesHoldTheSameSidesAndTheStartPromptShows) {
    const int32_t pad = AddPad("Pad A");
    Key(KeyCode::Space);
    Pad(pad, GamepadButton::South);
    ASSERT_EQ(Seats(), 2u);
    // Cleared by hand so that a true value further down can only come from the reloaded level.
    presentation.visible["start prompt"] = false;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
    InstallStandIns();
    host->Step(1, FRAME);
    ASSERT_NE(FirstTeam(), nullptr);
    EXPECT_TRUE(Left()->HasAssignedPlayer());
    EXPECT_TRUE(Right()->HasAssignedPlayer());
    EXPECT_EQ(Left()->GetSharedPlayerDevice()->InputDeviceId(), InputSystem::keyboard().deviceId());
    EXPECT_EQ(Right()->GetSharedPlayerDevice()->InputDeviceId(), pad);
    EXPECT_FALSE(presentation.visible["start prompt"]);
    Run(0.2f);
    EXPECT_TRUE(presentation.visible["start prompt"]);
}

TEST_F(JoiningTest, LeavingToTheMenuDestroysTheSeats) {
    Key(KeyCode::Space);
    ASSERT_EQ(Seats(), 1u);
    // Compared as a difference, so the check does not depend on how many player inputs exist
    // besides the seat.
    const int before = PlayerInputManager::playerCount();
    GameManager::Instance()->SetGameMode(GameMode::None);
    host->Step(1, FRAME);
    EXPECT_EQ(Seats(), 0u);
    EXPECT_EQ(PlayerInputManager::playerCount(), before - 1);
    EXPECT_TRUE(Object::FindObjectsByType<SharedPlayerDevice>().empty());
}

TEST_F(JoiningTest, AnIdleGameGoesBackToTheMenuAtTheLevelStart) {
    Players()->SetResetGameTime(1.0f);
    PlayerManager::RestartCheckpointIndex = 1;
    Run(0.6f);
    Key(KeyCode::A);  // a key resets the idle time
    Run(0.6f);
    // By now 1.2 seconds have passed in all, more than the limit of 1.0, but only 0.6 since the
    // key. The next 0.6 brings the idle time to 1.2 and ends the game.
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::LocalMultiplayer);
    Run(0.6f);
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::None);
    // An idle exit forgets the checkpoint, unlike the Backspace reload in the next test, which
    // keeps it.
    EXPECT_EQ(PlayerManager::RestartCheckpointIndex, -1);
}

TEST_F(JoiningTest, BackspaceReloadsTheLevelAndKeepsTheRestartCheckpoint) {
    PlayerManager::RestartCheckpointIndex = 1;
    // Held as a Ref because it reads as null once its object is destroyed, which shows that the
    // manager was replaced and not merely reset.
    Ref<PlayerManager> before = Players();
    Key(KeyCode::Backspace);
    EXPECT_FALSE(before) << "the scene was reloaded";
    EXPECT_EQ(PlayerManager::RestartCheckpointIndex, 1);
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::LocalMultiplayer);
}

}  // namespace
}  // namespace qm::play_test
