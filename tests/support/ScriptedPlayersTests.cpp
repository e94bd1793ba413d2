/*
 * Checks that scripted input comes out of the game's input layer in the frame it was written for.
 * A reader component samples every player once per Update into a static table, and
 * ExpectReadAsScripted compares that table with the scripts. The reader finds the players through
 * a static pointer, which has to be set before its first Update. The tests cover the desktop
 * routes, the phone routes, the clean-up after a run and the engine's own loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "game/mobile/MobileInput.h"
#include "support/ScriptedPlayers.h"

namespace qm {
namespace {

// One player's input as the game saw it in one Update: held is the level, down the press edge.
struct Reading {
    Vector2 move;
    bool held = false;
    bool down = false;
};

// Reads each scripted player the way a pallbearer does: the phone state of its
// slot while the phone controls are enabled, else its own desktop actions.
class PathReader : public ScriptBehaviour {
    QM_OBJECT(PathReader, ScriptBehaviour)
public:
    static inline ScriptedPlayers* players = nullptr;
    // Per player, per frame; kept when the reader ends with its world.
    static inline std::vector<std::vector<Reading>> readings;

protected:
    void Update() override {
        // Binding waits for the first Update because a virtual gamepad gets its id when frame 0 is
        // delivered, which is after the reader is created.
        if (_maps.empty()) Bind();
        readings.resize(_maps.size());
        for (size_t i = 0; i < _maps.size(); ++i) {
            const int slot = (*players)[i].slot();
            // One flag decides for all players, so a test that mixes phone and desktop routes
            // would read its desktop players from the phone state.
            if (MobileInput::Enabled) {
                readings[i].push_back({MobileInput::ReadMove(slot), MobileInput::JumpHeld(slot), MobileInput::JumpDown(slot)});
            } else {
                InputActionMap& map = *_maps[i];
                readings[i].push_back({map["Move"].ReadValue<Vector2>(), map["Jump"].IsPressed(),
                                       map["Jump"].WasPressedThisFrame()});
            }
        }
    }

private:
    void Bind() {
        for (size_t i = 0; i < players->count(); ++i) {
            const ScriptedPlayer& p = (*players)[i];
            InputActionAsset* asset = InputActionAsset::CreatePlayerDefault();
            const char* map = "Player";
            if (p.route() == InputRoute::KeyboardLeft) map = "Player Left";
            if (p.route() == InputRoute::KeyboardRight) map = "Player Right";
            // Each player reads its own device, as the game assigns them.
            if (p.route() == InputRoute::Gamepad)
                asset = asset->CloneForDevice(InputSystem::FindGamepad(p.gamepadId()));
            else
                asset = asset->CloneForDevice(&InputSystem::keyboard());
            _maps.push_back(asset->FindActionMap(map));
            _maps.back()->Enable();
        }
    }
    std::vector<InputActionMap*> _maps;
};

// Frame f of every reading matches frame f of its player's script.
void ExpectReadAsScripted(ScriptedPlayers& players, int frames, float (*shape)(float) = [](float v) { return v; }) {
    const auto& readings = PathReader::readings;
    // Asserted before indexing: a reader that did not run leaves the table empty.
    ASSERT_EQ(readings.size(), players.count());
    for (size_t i = 0; i < players.count(); ++i) {
        const ScriptedPlayer& p = players[i];
        // One reading per frame is expected; a missed or doubled Update would shift the later
        // frames against the script.
        ASSERT_EQ(readings[i].size(), static_cast<size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE(testing::Message() << "player " << i << " frame " << f);
            const Reading& r = readings[i][f];
            // shape maps the scripted stick to what the route should report. Desktop scripts here
            // use only -1, 0 and 1 and need no mapping; phone tests pass MobileInput::Axis.
            EXPECT_NEAR(r.move.x, shape(p.At(f).stick.x), 1e-5f);
            EXPECT_NEAR(r.move.y, shape(p.At(f).stick.y), 1e-5f);
            // The held level is left to the callers, since on the phone routes a short tap reads
            // as held for longer than it was scripted.
            EXPECT_EQ(r.down, p.At(f).jump && !p.At(f - 1).jump);
        }
    }
}

class ScriptedPlayersTest : public ::testing::Test {
protected:
    // The table is static and would otherwise carry the rows of the test before into this one.
    void SetUp() override { PathReader::readings.clear(); }
    // The pointer refers to a local of the test body, which is gone by now.
    void TearDown() override { PathReader::players = nullptr; }
    static void Reader(ScriptedPlayers& players) {
        PathReader::players = &players;
        GameObject::Create("reader")->AddComponent<PathReader>();
    }
    static const std::vector<std::vector<Reading>>& readings() { return PathReader::readings; }
    // As a member, the host is built before a test's local ScriptedPlayers and outlives it, so
    // their destructor still has a host to clean up in.
    EngineTestHost host;
};

TEST_F(ScriptedPlayersTest, KeyboardHalvesAndAGamepadReachTheActionsFrameByFrame) {
    ScriptedPlayers players;
    players.Add(InputRoute::KeyboardLeft, 0).Wait(2).Walk(5, 1).Jump(3, 1).Hold(4, {0, -1}).Tap(-1).Wait(2);
    players.Add(InputRoute::KeyboardRight, 1).Walk(3, -1).Jump(1).Wait(3).Hold(3, {0, 1}, true).Walk(6, 1);
    players.Add(InputRoute::Gamepad, 0).Jump(2, 1).Walk(4, -1).Hold(3, {0, 1}).Tap().Wait(5);
    Reader(players);
    // The scripts last 18, 16 and 16 frames, so 21 frames run and the shorter ones show their
    // neutral tail for longer.
    const int frames = players.length() + 3;  // and a few neutral frames after the scripts
    players.Play(host, frames);
    // If a desktop route switched the phone controls on, PathReader would have read the wrong
    // source.
    EXPECT_FALSE(MobileInput::Enabled);
    ExpectReadAsScripted(players, frames);
    // The held jump reads as held for exactly the scripted frames.
    for (size_t i = 0; i < players.count(); ++i)
        for (int f = 0; f < frames; ++f) EXPECT_EQ(readings()[i][f].held, players[i].At(f).jump) << i << " " << f;
    // Each gamepad player has a pad of its own; the keyboard players none.
    EXPECT_GE(players[2].gamepadId(), 0);
    EXPECT_EQ(players[0].gamepadId(), -1);
}

TEST_F(ScriptedPlayersTest, TouchAndRemotePlayersReachThePhoneStateFrameByFrame) {
    ScriptedPlayers players;
    players.Add(InputRoute::Touch, 0).Walk(3, 1).Hold(4, {0.59f, -0.59f}, true).Walk(2, -1).Tap(0.1f).Wait(8);
    players.Add(InputRoute::Remote).Jump(1).Wait(2).Walk(4, -0.59f).Jump(2, 1).Wait(4);
    Reader(players);
    const int frames = players.length() + 2;
    players.Play(host, frames);
    EXPECT_TRUE(MobileInput::Enabled);
    ExpectReadAsScripted(players, frames, [](float v) { return MobileInput::Axis(v); });
    // A one-frame tap still lifts for the hold window: seven frames of 1/60 s.
    const int tapFrame = 9;
    // Guards the frame number against edits of the script: 3 + 4 + 2 frames come before the tap,
    // so it is pressed in frame 9 and let go in frame 10.
    ASSERT_TRUE(players[0].At(tapFrame).jump && !players[0].At(tapFrame + 1).jump);
    ASSERT_GT(readings()[0].size(), static_cast<size_t>(tapFrame + 7));
    // Frames 9 to 15 read as held and frame 16 does not, although the script lets go in frame 10.
    for (int f = tapFrame; f < tapFrame + 7; ++f) EXPECT_TRUE(readings()[0][f].held) << f;
    EXPECT_FALSE(readings()[0][tapFrame + 7].held);
}

TEST_F(ScriptedPlayersTest, TheStateGoesBackToItsStartAfterwards) {
    {
        ScriptedPlayers players;
        players.Add(InputRoute::Touch, 1).Hold(3, {1, 0}, true);
        players.Add(InputRoute::KeyboardLeft).Jump(3, 1);
        // Two of the three scripted frames are played, so the jump and the keys are still down
        // when the players are destroyed.
        players.Play(host, 2);
        EXPECT_TRUE(MobileInput::Held[1]);
        EXPECT_NE(GameObject::Find("Scripted phone step"), nullptr);
    }
    EXPECT_FALSE(MobileInput::Enabled);
    EXPECT_FALSE(MobileInput::Held[1]);
    EXPECT_EQ(MobileInput::Serial[1], 0);
    EXPECT_EQ(GameObject::Find("Scripted phone step"), nullptr);
    // Runs one more input pump, which would bring out a Space press left in the queue.
    host.Step(1);
    EXPECT_FALSE(InputSystem::keyboard().GetKey(KeyCode::Space));
}

// Made by the after-scene phase of the real loop, which starts from an empty world.
void MakeRunReader() {
    // Without players this does nothing, so the phase adds no reader to a run that has not set the
    // pointer.
    if (PathReader::players != nullptr) GameObject::Create("reader")->AddComponent<PathReader>();
}

TEST_F(ScriptedPlayersTest, TheRealLoopPlaysTheScriptsToo) {
    ScriptedPlayers players;
    players.Add(InputRoute::Touch, 0).Walk(4, 1).Jump(3, -1).Wait(2);
    players.Add(InputRoute::Touch, 1).Jump(2).Walk(6, 0.59f);
    PathReader::players = &players;
    LoadPhases::Add(RuntimeInitializeLoadType::AfterSceneLoad, &MakeRunReader, "MakeRunReader");
    // Has to come before Run: frame 0's input must be in place when the loop starts its first
    // frame.
    players.Arm();
    const int frames = players.length() + 2;
    EngineOptions options;
    options.fixedFrameDelta = 1.0f / 60.0f;
    // The run has to stop after exactly this many frames, because the check expects one reading
    // for each.
    options.maxFrames = frames;
    ASSERT_EQ(Engine::Run(options), 0);
    ExpectReadAsScripted(players, frames, [](float v) { return MobileInput::Axis(v); });
}

}  // namespace
}  // namespace qm

namespace qm {
QM_REGISTER(PathReader) { t.Name("PathReader").Namespace("Tests"); }
}  // namespace qm
