#pragma once
// Scripted players for headless game tests: each player has a script of
// per-frame inputs (stick x/y, jump held) that reaches the game through the
// same path a real player's does:
//   Touch          the phone input state of the player's slot, as the touch
//                  stick and jump button write it (enables the phone controls)
//   Remote         slot 1 as a LAN host receives the joiner's input messages
//   KeyboardLeft   W A S D and Space (the left half of one keyboard)
//   KeyboardRight  the arrow keys and Enter (the right half)
//   Gamepad        a virtual gamepad of the player's own: left stick, South button
// The input of frame f is delivered before frame f runs: keys and pad states
// are queued for that frame's input pump, and the phone state is written
// before the phone runtime's frame step, which a stand-in runs while the
// phone layer is absent (MobileInput::BeginFrame at the start of Update,
// on a persistent object "Scripted phone step").
//
// With a test host:
//   ScriptedPlayers players;
//   players.Add(InputRoute::Touch, 0).Walk(60, 1.0f).Jump(5);
//   players.Add(InputRoute::Touch, 1).Wait(30).Walk(60, 0.5f);
//   players.Play(host, players.length());
// With the real loop: players.Arm(); Engine::Run({..., .fixedFrameDelta = 1 / 60.0f, .maxFrames = n});
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace qm {

enum class InputRoute { Touch, Remote, KeyboardLeft, KeyboardRight, Gamepad };

// One player's input in one frame.
struct PlayerFrame {
    Vector2 stick;
    bool jump = false;
};

class ScriptedPlayer {
public:
    ScriptedPlayer(InputRoute route, int slot) : _route(route), _slot(slot) {}

    // Append frames to the script.
    ScriptedPlayer& Hold(int frames, Vector2 stick, bool jump = false);
    ScriptedPlayer& Wait(int frames) { return Hold(frames, {}, false); }
    ScriptedPlayer& Walk(int frames, float x) { return Hold(frames, {x, 0.0f}, false); }
    ScriptedPlayer& Jump(int frames, float x = 0.0f) { return Hold(frames, {x, 0.0f}, true); }
    // A jump button tap: pressed one frame, then released one frame.
    ScriptedPlayer& Tap(float x = 0.0f) { return Jump(1, x).Walk(1, x); }

    // The input of a frame; neutral past the script's end.
    PlayerFrame At(int frame) const;
    int length() const { return static_cast<int>(_frames.size()); }
    InputRoute route() const { return _route; }
    int slot() const { return _slot; }
    // The virtual gamepad of the Gamepad route (-1 before the first frame is delivered).
    int32_t gamepadId() const { return _gamepad; }

private:
    friend class ScriptedPlayers;
    void Deliver(int frame);
    void Release();

    InputRoute _route;
    int _slot;
    std::vector<PlayerFrame> _frames;
    PlayerFrame _last;  // what was delivered last
    std::set<KeyCode> _keysDown;
    int32_t _gamepad = -1;
    uint16_t _remoteSequence = 0;
    bool _remoteConnected = false;
};

class ScriptedPlayers {
public:
    // Installs the input pump (as the engine's registration phase does).
    ScriptedPlayers();
    // Releases every key, pad and phone slot it held; the phone state and the
    // input queue go back to their start.
    ~ScriptedPlayers();
    ScriptedPlayers(const ScriptedPlayers&) = delete;
    ScriptedPlayers& operator=(const ScriptedPlayers&) = delete;

    // Slot: the player's pallbearer, 0 left and 1 right (Remote is always 1).
    ScriptedPlayer& Add(InputRoute route, int slot = 0);
    ScriptedPlayer& operator[](size_t i) { return *_players[i]; }
    size_t count() const { return _players.size(); }

    // Delivers frame 0's input, once; later frames follow at each end of frame.
    // Play arms by itself; call it before Engine::Run.
    void Arm();
    // Runs frames on the host, each of `delta` seconds.
    void Play(EngineTestHost& host, int frames, float delta = 1.0f / 60.0f);
    // The frame whose input was delivered last (-1 before Arm).
    int frame() const { return _frame; }
    // The longest script.
    int length() const;

private:
    void OnFrameStart();
    void OnEndOfFrame();
    bool UsesPhoneState() const;

    std::vector<std::unique_ptr<ScriptedPlayer>> _players;
    int _frame = -1;
    Ref<GameObject> _phoneStep;
    uint64_t _frameStartToken = 0;
    uint64_t _endOfFrameToken = 0;
};

}  // namespace qm
