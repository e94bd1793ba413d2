// Local players' seats: each reads only its own device through its own copy
// of the actions; the manager numbers them and reports joins and leaves.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"

namespace qm {
namespace {

// Runs the input pump inside a real engine host, so host.Step moves the input frames on instead of
// direct Update calls.
class PlayerInputTest : public ::testing::Test {
protected:
    PlayerInputTest() : host(EngineOptions{.runLoadPhases = false}) {
        InputSystem::Reset();
        InputSystem::Install();
        PlayerInputManager::Reset();
    }
    // A member is destroyed after the destructor body has run, so both resets happen while host
    // still exists.
    ~PlayerInputTest() override {
        PlayerInputManager::Reset();
        InputSystem::Reset();
    }
    PlayerInput* MakePlayer(const char* name) { return GameObject::Create(name)->AddComponent<PlayerInput>(); }
    EngineTestHost host;
};

TEST_F(PlayerInputTest, EachPlayerReadsOnlyItsOwnDevice) {
    const int32_t padId = InputInjection::AddVirtualGamepad("Pad");
    host.Step(1);
    std::vector<std::pair<std::string, int>> joined;
    // The callback holds a reference to the local vector, so the token must be used to unsubscribe
    // before the test ends.
    const uint64_t token = PlayerInputManager::onPlayerJoined.Subscribe(
        [&](PlayerInput* p) { joined.emplace_back(p->gameObject()->name(), p->playerIndex()); });
    PlayerInput* keys = MakePlayer("Keys");
    PlayerInput* pad = MakePlayer("Pad");
    keys->PairWithDevice(&InputSystem::keyboard());
    pad->PairWithDevice(InputSystem::FindGamepad(padId));
    EXPECT_EQ(joined, (std::vector<std::pair<std::string, int>>{{"Keys", 0}, {"Pad", 1}}));
    EXPECT_EQ(PlayerInputManager::playerCount(), 2);
    // The copies must be separate: one shared asset has one device restriction and could not serve
    // two players.
    ASSERT_NE(keys->actions(), pad->actions());

    // Each case presses jump on one device and expects one player to react: Space for Keys, the
    // South button for Pad.
    struct Case { bool keyboardPress; bool keysJump; bool padJump; };
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        if (c.keyboardPress) InputInjection::InjectKey(KeyCode::Space, true);
        else InputInjection::InjectGamepadButton(padId, GamepadButton::South, true);
        host.Step(1);
        EXPECT_EQ(keys->actions()->FindAction("Player/Jump")->WasPressedThisFrame(), c.keysJump) << c.keyboardPress;
        EXPECT_EQ(pad->actions()->FindAction("Player/Jump")->WasPressedThisFrame(), c.padJump) << c.keyboardPress;
        // Releases the control and steps once more, so that the next case starts with everything
        // up and its press is a new edge.
        if (c.keyboardPress) InputInjection::InjectKey(KeyCode::Space, false);
        else InputInjection::InjectGamepadButton(padId, GamepadButton::South, false);
        host.Step(1);
    }
    // A second pairing moves the player without a second join.
    keys->PairWithDevice(InputSystem::FindGamepad(padId));
    EXPECT_EQ(joined.size(), 2u);
    EXPECT_EQ(keys->deviceId(), padId);
    PlayerInputManager::onPlayerJoined.Unsubscribe(token);
    InputInjection::RemoveVirtualGamepad(padId);
}

// Both players use the same keyboard and still count as two, so sharing a device is allowed.
TEST_F(PlayerInputTest, ADestroyedPlayerLeavesAndTheNumbersStartOverWhenAllHaveGone) {
    int left = 0;
    const uint64_t token = PlayerInputManager::onPlayerLeft.Subscribe([&](PlayerInput*) { ++left; });
    PlayerInput* a = MakePlayer("A");
    PlayerInput* b = MakePlayer("B");
    a->PairWithDevice(&InputSystem::keyboard());
    b->PairWithDevice(&InputSystem::keyboard());
    Object::Destroy(a->gameObject());
    // The leave is checked after a step, which gives the engine a frame to carry out the Destroy.
    host.Step(1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(PlayerInputManager::playerCount(), 1);
    Object::Destroy(b->gameObject());
    host.Step(1);
    PlayerInput* c = MakePlayer("C");
    c->PairWithDevice(&InputSystem::keyboard());
    // A and B are both gone by now, so C starts again at 0 instead of going on to 2.
    EXPECT_EQ(c->playerIndex(), 0);
    PlayerInputManager::onPlayerLeft.Unsubscribe(token);
}

}  // namespace
}  // namespace qm
