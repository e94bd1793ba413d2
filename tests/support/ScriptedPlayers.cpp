/*
 * Feeds scripted input to the game one frame ahead. Arm delivers frame 0, then the end-of-frame
 * hook advances the shared counter and has the players deliver the next frame, so the input is
 * waiting when that frame starts. Deliver turns the frame into touch state, remote messages, keys
 * or pad state, and finds jump edges by comparing with the frame it delivered before. The
 * frame-start hook keeps the phone step object alive while a phone route is in use, and the
 * destructor undoes it all.
 */
#include "support/ScriptedPlayers.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "game/mobile/MobileInput.h"

namespace qm {

namespace {

// Stands in for the phone runtime's frame step, which opens each frame's jump
// edges before any game component runs. Calling it twice in a frame is harmless.
class ScriptedPhoneStep : public ScriptBehaviour {
    QM_OBJECT(ScriptedPhoneStep, ScriptBehaviour)
protected:
    void Update() override { MobileInput::BeginFrame(); }
};

// Shortens only sticks longer than 1, so {1, 1} becomes about {0.71, 0.71} while a half tilt such
// as {0.5, 0} keeps its strength.
Vector2 UnitClamped(Vector2 v) { return v.sqrMagnitude() > 1.0f ? v.normalized() : v; }

}  // namespace

QM_REGISTER(ScriptedPhoneStep) { t.Name("ScriptedPhoneStep").Namespace("Tests").ExecutionOrder(-1000); }

ScriptedPlayer& ScriptedPlayer::Hold(int frames, Vector2 stick, bool jump) {
    for (int i = 0; i < frames; ++i) _frames.push_back({stick, jump});
    return *this;
}

// Frame -1 is a valid question too: it reads as neutral, so a jump in frame 0 counts as a press.
PlayerFrame ScriptedPlayer::At(int frame) const {
    if (frame < 0 || frame >= length()) return {};
    return _frames[static_cast<size_t>(frame)];
}

// Expects consecutive frames, because the edges come from _last; a skipped frame could swallow a
// press. The first frame past the script is neutral and so lets go of whatever was held.
void ScriptedPlayer::Deliver(int frame) {
    const PlayerFrame in = At(frame);
    const bool pressed = in.jump && !_last.jump;
    const bool released = !in.jump && _last.jump;
    switch (_route) {
        case InputRoute::Touch:
            MobileInput::Enabled = true;
            MobileInput::Move[_slot] = UnitClamped(in.stick);
            if (pressed) MobileInput::Press(_slot);
            if (released) MobileInput::Release(_slot);
            break;
        case InputRoute::Remote:
            MobileInput::Enabled = true;
            // The baseline goes in once, before the first message, so a jump in frame 0 arrives as
            // sequence 1 against a baseline of 0.
            if (!_remoteConnected) {
                MobileInput::RemoteBaseline(_remoteSequence);
                _remoteConnected = true;
            }
            // Counts presses, not frames: a jump held for three frames raises it by one.
            if (pressed) ++_remoteSequence;
            MobileInput::Remote(in.stick, in.jump, _remoteSequence);
            break;
        case InputRoute::KeyboardLeft:
        case InputRoute::KeyboardRight: {
            const bool left = _route == InputRoute::KeyboardLeft;
            std::set<KeyCode> wanted;
            // Keys have no half tilt: 0.59 presses the key fully and 0.4 not at all.
            if (in.stick.x >= 0.5f) wanted.insert(left ? KeyCode::D : KeyCode::RightArrow);
            if (in.stick.x <= -0.5f) wanted.insert(left ? KeyCode::A : KeyCode::LeftArrow);
            if (in.stick.y >= 0.5f) wanted.insert(left ? KeyCode::W : KeyCode::UpArrow);
            if (in.stick.y <= -0.5f) wanted.insert(left ? KeyCode::S : KeyCode::DownArrow);
            if (in.jump) wanted.insert(left ? KeyCode::Space : KeyCode::Return);
            // Only changes are injected, releases before presses, so a key held over several
            // frames gets a single key-down.
            for (KeyCode k : _keysDown)
                if (!wanted.count(k)) InputInjection::InjectKey(k, false);
            for (KeyCode k : wanted)
                if (!_keysDown.count(k)) InputInjection::InjectKey(k, true);
            _keysDown = std::move(wanted);
            break;
        }
        case InputRoute::Gamepad: {
            if (_gamepad < 0) _gamepad = InputInjection::AddVirtualGamepad("Scripted gamepad " + std::to_string(_slot));
            GamepadState state;
            state.leftStick = UnitClamped(in.stick);
            state.buttons[static_cast<size_t>(GamepadButton::South)] = in.jump;
            InputInjection::InjectGamepadState(_gamepad, state);
            break;
        }
    }
    _last = in;
}

void ScriptedPlayer::Release() {
    if (_gamepad >= 0) InputInjection::RemoveVirtualGamepad(_gamepad);
    _gamepad = -1;
    _keysDown.clear();
}

ScriptedPlayers::ScriptedPlayers() {
    InputSystem::Install();
    _frameStartToken = EngineHooks::frameStart.Subscribe([this] { OnFrameStart(); });
    _endOfFrameToken = EngineHooks::endOfFrame.Subscribe([this] { OnEndOfFrame(); });
}

// The hooks go first because their callbacks hold this object's address.
ScriptedPlayers::~ScriptedPlayers() {
    EngineHooks::frameStart.Unsubscribe(_frameStartToken);
    EngineHooks::endOfFrame.Unsubscribe(_endOfFrameToken);
    for (auto& p : _players) p->Release();
    InputSystem::Reset();
    if (_phoneStep) Object::DestroyImmediate(_phoneStep.Get());
    _phoneStep = nullptr;
    if (UsesPhoneState()) {
        MobileInput::Enabled = false;
        MobileInput::Blocked = false;
        MobileInput::Serial = {0, 0};
        MobileInput::Clear();
    }
}

ScriptedPlayer& ScriptedPlayers::Add(InputRoute route, int slot) {
    if (route == InputRoute::Remote) slot = 1;
    // Held by pointer so that the reference returned here stays valid when a later Add grows the
    // vector.
    _players.push_back(std::make_unique<ScriptedPlayer>(route, slot <= 0 ? 0 : 1));
    return *_players.back();
}

void ScriptedPlayers::Arm() {
    // A second Play passes through here and carries on from the current frame instead of
    // restarting the scripts.
    if (_frame >= 0) return;
    _frame = 0;
    for (auto& p : _players) p->Deliver(0);
}

void ScriptedPlayers::Play(EngineTestHost& host, int frames, float delta) {
    Arm();
    host.Step(frames, delta);
}

int ScriptedPlayers::length() const {
    int n = 0;
    for (const auto& p : _players) n = std::max(n, p->length());
    return n;
}

bool ScriptedPlayers::UsesPhoneState() const {
    for (const auto& p : _players)
        if (p->route() == InputRoute::Touch || p->route() == InputRoute::Remote) return true;
    return false;
}

void ScriptedPlayers::OnFrameStart() {
    // Scene loads and engine restarts end the stand-in with the world; it comes back at once.
    if (_frame < 0 || !UsesPhoneState() || _phoneStep) return;
    GameObject* g = GameObject::Create("Scripted phone step");
    Object::DontDestroyOnLoad(g);
    g->AddComponent<ScriptedPhoneStep>();
    _phoneStep = g;
}

void ScriptedPlayers::OnEndOfFrame() {
    if (_frame < 0) return;
    ++_frame;
    for (auto& p : _players) p->Deliver(_frame);
}

}  // namespace qm
