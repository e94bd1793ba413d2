/*
 * Drives the input layer from raw events up to named actions and checks what each frame reports.
 * Input is queued through InputInjection, or handed to InputSystem::ProcessEvent as an SDL_Event,
 * and then read back from the devices, the static Input calls or an action asset.
 * InputSystem::Update opens a new frame: it drops the last frame's edges, deltas, scroll and text,
 * then applies what was injected since. So injected input goes in before Update, while an event
 * given straight to ProcessEvent goes in after it. The device state is static and shared between
 * tests, so it has to be reset around them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Exceptions.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"

namespace qm {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputSystem::Reset();
        // A fixed size lets the expected pixel positions be worked out by hand; finger scaling and
        // the flip of y both depend on it.
        InputSystem::SetDisplaySize(800, 600);
    }
    // Static state outlives the fixture object, so it is cleared here as well, for whichever test
    // runs next in the process.
    void TearDown() override { InputSystem::Reset(); }
    // One input frame. Injected input waits for this call, and the pressed and released edges last
    // until the next one.
    static void Pump() { InputSystem::Update(); }
};

TEST_F(InputTest, KeyHeldPressedAndReleasedFrames) {
    Keyboard& kb = InputSystem::keyboard();
    InputInjection::InjectKey(KeyCode::A, true);
    Pump();
    EXPECT_TRUE(kb.GetKey(KeyCode::A));
    EXPECT_TRUE(kb.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(kb.anyKeyPressedThisFrame());
    // Nothing was injected, so this frame only ages the state: the key stays held while its down
    // edge expires.
    Pump();
    EXPECT_TRUE(kb.GetKey(KeyCode::A));
    EXPECT_FALSE(kb.GetKeyDown(KeyCode::A));
    InputInjection::InjectKey(KeyCode::A, false);
    Pump();
    EXPECT_FALSE(kb.GetKey(KeyCode::A));
    EXPECT_TRUE(kb.GetKeyUp(KeyCode::A));
    Pump();
    EXPECT_FALSE(kb.GetKeyUp(KeyCode::A));
}

// Held is the state at the end of the frame, while the edges record that a change happened during
// it. A tap that starts and ends between two updates therefore reads as not held, yet still
// reports both edges; comparing held states alone would lose it.
TEST_F(InputTest, TapInsideOneFrameIsPressAndRelease) {
    InputInjection::InjectKey(KeyCode::Space, true);
    InputInjection::InjectKey(KeyCode::Space, false);
    Pump();
    const Keyboard& kb = InputSystem::keyboard();
    EXPECT_FALSE(kb.GetKey(KeyCode::Space));
    EXPECT_TRUE(kb.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(kb.GetKeyUp(KeyCode::Space));
}

// SDL reports the back button of a phone as SDLK_AC_BACK. The event fills in keysym.sym and leaves
// the scancode at zero, so the mapping to Escape must work from the symbol.
TEST_F(InputTest, PhoneBackKeyIsEscape) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    // Update has to come first: ProcessEvent writes into the current frame, and an Update after it
    // would expire the down edge checked below.
    InputSystem::Update();
    InputSystem::ProcessEvent(e);
    EXPECT_TRUE(InputSystem::keyboard().GetKeyDown(KeyCode::Escape));
}

// InjectKey carries no modifier mask, so the Control flag has to be derived from the held key
// itself, and the right-hand key alone is enough to set it.
TEST_F(InputTest, ModifiersFollowHeldKeys) {
    InputInjection::InjectKey(KeyCode::RightControl, true);
    Pump();
    EXPECT_TRUE(HasFlag(InputSystem::keyboard().modifiers(), KeyModifiers::Control));
    EXPECT_FALSE(HasFlag(InputSystem::keyboard().modifiers(), KeyModifiers::Shift));
}

// Text and key presses share one event list in order of arrival, so that a reader can replay
// typing correctly: type a, delete it, type two more characters. text() joins the text parts
// without applying the Backspace, which is why "a" is still in it.
TEST_F(InputTest, TextAndKeysKeepTheirOrder) {
    InputInjection::InjectText("a");
    InputInjection::InjectKey(KeyCode::Backspace, true);
    InputInjection::InjectText("中文");
    Pump();
    const auto& ev = InputSystem::keyboard().events();
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].text, "a");
    EXPECT_EQ(ev[1].key, KeyCode::Backspace);
    EXPECT_EQ(ev[2].text, "中文");
    EXPECT_EQ(InputSystem::keyboard().text(), "a中文");
    Pump();
    EXPECT_TRUE(InputSystem::keyboard().events().empty());
}

// Forty characters of three UTF-8 bytes each make 120 bytes, more than the 32-byte text field of
// an SDL2 text event can hold. If the string travels in pieces, each cut must fall between
// characters, or the joined text would no longer match.
TEST_F(InputTest, LongTextKeepsWholeCharacters) {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "汉";
    InputInjection::InjectText(s);
    Pump();
    EXPECT_EQ(InputSystem::keyboard().text(), s);
}

// SDL can repeat a touch as a mouse event whose which field is SDL_TOUCH_MOUSEID. Counting it
// would make one finger act as a touch and a left click at once. The same event with which set to
// 0 gets through, so the id alone decides.
TEST_F(InputTest, SyntheticMouseFromTouchIsDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    Pump();
    InputSystem::ProcessEvent(e);
    EXPECT_FALSE(InputSystem::mouse().leftButton().held);
    e.button.which = 0;
    InputSystem::ProcessEvent(e);
    EXPECT_TRUE(InputSystem::mouse().leftButton().held);
}

// SDL measures y down from the top edge, the engine up from the bottom: 600 - 50 = 550, while x
// stays 100.
TEST_F(InputTest, MousePositionIsBottomUpPixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    Pump();
    InputSystem::ProcessEvent(e);
    EXPECT_FLOAT_EQ(InputSystem::mouse().position().x, 100.0f);
    EXPECT_FLOAT_EQ(InputSystem::mouse().position().y, 550.0f);
    // Scroll is an amount per frame and not a position: it reads 2 in the frame that receives it
    // and falls back to 0 in the next one.
    InputInjection::InjectScroll({0, 2});
    Pump();
    EXPECT_FLOAT_EQ(InputSystem::mouse().scroll().y, 2.0f);
    Pump();
    EXPECT_FLOAT_EQ(InputSystem::mouse().scroll().y, 0.0f);
}

// SDL gives finger positions as fractions of the window, measured from the top left. Here x is
// 0.25 * 800 = 200 and y is (1 - 0.25) * 600 = 450.
TEST_F(InputTest, SdlFingersAreScaledToTheScreen) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 99;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    Pump();
    InputSystem::ProcessEvent(e);
    const auto& t = InputSystem::touchscreen().touches();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FLOAT_EQ(t[0].position.x, 200.0f);
    EXPECT_FLOAT_EQ(t[0].position.y, 450.0f);
    // Callers do not see SDL's finger id, 99 here; the first finger down gets id 0.
    EXPECT_EQ(t[0].touchId, 0);
}

// A finger takes the smallest free id when it lands and keeps it while it is down, whatever number
// the platform uses. Fingers 7 and 9 become 0 and 1; once 7 has gone, finger 11 gets 0 but is
// listed after 9, so the place in the list and the id are different things.
TEST_F(InputTest, TouchIdsAreSmallStableAndReused) {
    InputInjection::InjectTouchDown(7, {10, 10});
    InputInjection::InjectTouchDown(9, {20, 20});
    Pump();
    // Plain auto takes a copy, so ts has to be assigned again after each Pump to show the new
    // frame.
    auto ts = InputSystem::touchscreen().touches();
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].touchId, 0);
    EXPECT_EQ(ts[1].touchId, 1);
    EXPECT_TRUE(ts[0].began());
    InputInjection::InjectTouchMove(9, {25, 30});
    InputInjection::InjectTouchUp(7, {10, 10});
    Pump();
    ts = InputSystem::touchscreen().touches();
    // A lifted finger stays in the list for the frame in which it ends, so that readers can see
    // TouchPhase::Ended; the next Pump removes it.
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ts[1].phase, TouchPhase::Moved);
    // The delta is the new position minus last frame's: (25, 30) - (20, 20).
    EXPECT_EQ(ts[1].delta, Vector2(5, 10));
    // The ended touch has to give up its id before this finger is numbered; with 0 and 1 both
    // still taken, it could not get 0.
    InputInjection::InjectTouchDown(11, {1, 1});
    Pump();
    ts = InputSystem::touchscreen().touches();
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].touchId, 1);
    EXPECT_EQ(ts[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(ts[1].touchId, 0);  // the lifted finger's id is free again
    for (const auto& t : ts) EXPECT_NE(t.touchId, INT_MIN);
}

// The delta spans the whole frame, from 100 to 130, so the steps of 10 and 20 add up to 30.
// Keeping just the last move would give 20 and lose motion whenever several events arrive in one
// frame.
TEST_F(InputTest, MovesWithinOneFrameAddUpToTheDelta) {
    InputInjection::InjectTouchDown(4, {100, 100});
    Pump();
    InputInjection::InjectTouchMove(4, {110, 100});
    InputInjection::InjectTouchMove(4, {130, 100});
    Pump();
    ASSERT_EQ(InputSystem::touchscreen().touchCount(), 1);
    EXPECT_EQ(InputSystem::touchscreen().touches()[0].delta, Vector2(30, 0));
}

// The ids 100 to 109 must stay ten separate touches, with none merged or dropped.
TEST_F(InputTest, TenFingersAtOnce) {
    for (int i = 0; i < 10; ++i) InputInjection::InjectTouchDown(100 + i, {float(i * 10), 5});
    Pump();
    EXPECT_EQ(InputSystem::touchscreen().touchCount(), 10);
}

TEST_F(InputTest, GamepadButtonsSticksAndDisconnect) {
    int connected = 0;
    // The callback writes to a local variable by reference, so it must be unsubscribed before the
    // test returns. Connects add one and disconnects take one away.
    auto token = InputSystem::deviceChanged.Subscribe([&](InputDevice*, bool on) { connected += on ? 1 : -1; });
    int32_t id = InputInjection::AddVirtualGamepad("Test Pad");
    // The connect is reported from inside AddVirtualGamepad, with no Pump in between;
    // RemoveVirtualGamepad reports the disconnect just as directly.
    EXPECT_EQ(connected, 1);
    ASSERT_EQ(InputSystem::gamepads().size(), 1u);
    Gamepad* pad = InputSystem::FindGamepad(id);
    EXPECT_EQ(pad->displayName(), "Test Pad");
    InputInjection::InjectGamepadButton(id, GamepadButton::South, true);
    InputInjection::InjectGamepadAxis(id, GamepadAxis::LeftX, 1.0f);
    InputInjection::InjectGamepadAxis(id, GamepadAxis::LeftY, 0.05f);
    InputInjection::InjectGamepadAxis(id, GamepadAxis::RightTrigger, 0.7f);
    Pump();
    EXPECT_TRUE(pad->buttonSouth().wasPressedThisFrame());
    // The length is capped at 1: rescaling a full push gives (1 - 0.125) / 0.8 = 1.094 before the
    // cap.
    EXPECT_NEAR(pad->leftStick().magnitude(), 1.0f, 1e-5f);
    // An analog trigger doubles as a button once it is pulled far enough, and 0.7 is enough.
    EXPECT_TRUE(pad->button(GamepadButton::RightTrigger).held);
    // Stick directions act as buttons with their own edges. Index 3 answers to a push to the right
    // here, and index 1 to a push down in the whole-state test.
    EXPECT_TRUE(pad->leftStickDirection(3).wasPressedThisFrame());
    InputInjection::InjectGamepadAxis(id, GamepadAxis::LeftX, 0.1f);
    InputInjection::InjectGamepadAxis(id, GamepadAxis::LeftY, 0.0f);
    Pump();
    EXPECT_EQ(pad->leftStick(), Vector2::zero);  // inside the dead zone
    InputInjection::InjectGamepadAxis(id, GamepadAxis::LeftX, 0.5f);
    Pump();
    // This comes to 0.375 / 0.8 = 0.46875. The range from 0.125 to 0.925 is stretched over 0 to 1,
    // so the value grows from zero at the edge of the dead zone instead of jumping to 0.125.
    EXPECT_NEAR(pad->leftStick().x, (0.5f - 0.125f) / 0.8f, 1e-5f) << "rescaled past the dead zone";
    InputInjection::RemoveVirtualGamepad(id);
    EXPECT_EQ(connected, 0);
    EXPECT_TRUE(InputSystem::gamepads().empty());
    // The keyboard, mouse and touchscreen stay in the device list after the pad has gone.
    EXPECT_EQ(InputSystem::devices().size(), 3u);
    InputSystem::deviceChanged.Unsubscribe(token);
}

// The static Input calls read the same devices as InputSystem. Out-of-range requests differ by
// call: an unknown mouse button reads false, while a missing touch or an unknown axis name throws.
TEST_F(InputTest, StaticInputAndRawAxes) {
    InputInjection::InjectKey(KeyCode::LeftArrow, true);
    InputInjection::InjectMouseButton(MouseButton::Right, true);
    InputInjection::InjectTouchDown(3, {5, 6});
    Pump();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::anyKeyDown());
    // The number 1 is the right button.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(7));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 6));
    EXPECT_THROW(Input::GetTouch(1), IndexOutOfRangeException);
    EXPECT_THROW(Input::GetAxisRaw("Fire1"), ArgumentException);
    InputInjection::InjectKey(KeyCode::LeftArrow, false);
    int32_t pad = InputInjection::AddVirtualGamepad("Pad");
    // The same axis name reads keys and sticks: the arrow drove Horizontal above, and the stick
    // alone drives Vertical here.
    InputInjection::InjectGamepadAxis(pad, GamepadAxis::LeftY, 1.0f);
    Pump();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

// InjectGamepadState replaces the whole pad in one go, so a default GamepadState releases whatever
// the previous one held, with no release injected per button.
TEST_F(InputTest, WholeGamepadStatesPerFrame) {
    int32_t id = InputInjection::AddVirtualGamepad("Scripted");
    Gamepad* pad = InputSystem::FindGamepad(id);
    GamepadState s;
    s.buttons[static_cast<size_t>(GamepadButton::Start)] = true;
    s.leftStick = {0, -1};
    // LeftTrigger is not set in the buttons array; its button state below follows from this analog
    // value.
    s.leftTrigger = 0.9f;
    InputInjection::InjectGamepadState(id, s);
    Pump();
    EXPECT_TRUE(pad->startButton().wasPressedThisFrame());
    EXPECT_TRUE(pad->leftStickDirection(1).held);
    EXPECT_TRUE(pad->button(GamepadButton::LeftTrigger).held);
    InputInjection::InjectGamepadState(id, GamepadState{});
    Pump();
    EXPECT_TRUE(pad->startButton().wasReleasedThisFrame());
    EXPECT_TRUE(pad->button(GamepadButton::LeftTrigger).wasReleasedThisFrame());
    EXPECT_EQ(pad->leftStick(), Vector2::zero);
}

// Losing focus lets go of held keys at once, inside ProcessEvent. Otherwise a key released while
// another window has the focus could stay held here. The event is also passed on to windowEvent
// subscribers.
TEST_F(InputTest, QuitRequestAndFocusLossReleaseKeys) {
    InputInjection::InjectKey(KeyCode::D, true);
    Pump();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    int windowEvents = 0;
    auto token = InputSystem::windowEvent.Subscribe([&](const SDL_Event&) { ++windowEvents; });
    InputSystem::ProcessEvent(e);
    EXPECT_FALSE(InputSystem::keyboard().GetKey(KeyCode::D));  // no key stays stuck
    EXPECT_EQ(windowEvents, 1);
    InputSystem::windowEvent.Unsubscribe(token);
    // Losing focus is not a request to quit; the flag changes with the quit event below.
    EXPECT_FALSE(InputSystem::quitRequested());
    InputInjection::InjectQuit();
    Pump();
    EXPECT_TRUE(InputSystem::quitRequested());
}

// Install ties the pump to the engine's frame, so Step takes the place of Pump here, and scripts
// find the new input already applied in their Update.
TEST_F(InputTest, PumpRunsAtFrameStartBeforeUpdate) {
    InputSystem::Install();
    struct Reader : ScriptBehaviour {
        QM_LOCAL_OBJECT(Reader, ScriptBehaviour, "InputTestReader")
        int downs = 0;
        void Update() override {
            if (InputSystem::keyboard().GetKeyDown(KeyCode::Return)) ++downs;
        }
    };
    EngineTestHost host;
    auto* r = GameObject::Create("r")->AddComponent<Reader>();
    // A step without input first, so that the press arrives in a later frame than the one that
    // brings in the component.
    host.Step();
    InputInjection::InjectKey(KeyCode::Return, true);
    // The key stays held over three frames, yet the count is 1, because the down edge lasts for a
    // single Update.
    host.Step(3);
    EXPECT_EQ(r->downs, 1);
}

// ---- actions ----

TEST_F(InputTest, CompositesAndSticksDriveMove) {
    // The test owns this asset and destroys it at the end.
    InputActionAsset* asset = InputActionAsset::CreatePlayerDefault();
    InputAction* move = asset->FindAction("Player/Move");
    ASSERT_NE(move, nullptr);
    Pump();
    InputInjection::InjectKey(KeyCode::W, true);
    Pump();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2::zero);  // disabled
    // Enabling takes effect without a Pump: W is already held, and the action reads the present
    // device state.
    asset->Enable();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 1));
    InputInjection::InjectKey(KeyCode::D, true);
    Pump();
    // W and D together make (1, 1), scaled back to length 1: each part is 1 / sqrt(2), about
    // 0.7071. Without that, diagonal movement would be faster than straight movement.
    Vector2 v = move->ReadValue<Vector2>();
    EXPECT_NEAR(v.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(v.y, 0.70710677f, 1e-5f);
    InputInjection::InjectKey(KeyCode::W, false);
    InputInjection::InjectKey(KeyCode::D, false);
    InputInjection::InjectKey(KeyCode::LeftArrow, true);
    Pump();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(-1, 0));
    InputInjection::InjectKey(KeyCode::LeftArrow, false);
    int32_t pad = InputInjection::AddVirtualGamepad("Pad");
    InputInjection::InjectGamepadButton(pad, GamepadButton::DpadDown, true);
    Pump();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, -1));
    // The d-pad is still held, so the zero below comes from the action being disabled and not from
    // the input.
    asset->Disable();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2::zero);
    Object::DestroyImmediate(asset);
}

// Space and Return both feed Jump. The action counts as pressed while either is down, and its
// edges follow that combined state: the second key adds no press, and letting go of the first
// gives no release.
TEST_F(InputTest, JumpPressedAndReleasedOnce) {
    InputActionAsset* asset = InputActionAsset::CreatePlayerDefault();
    asset->Enable();
    // The index operator returns a reference and cannot signal a missing name with null, so an
    // unknown name throws, as "Fly" does below.
    InputAction& jump = (*asset->FindActionMap("Player"))["Jump"];
    InputInjection::InjectKey(KeyCode::Space, true);
    Pump();
    EXPECT_TRUE(jump.WasPressedThisFrame());
    EXPECT_TRUE(jump.IsPressed());
    InputInjection::InjectKey(KeyCode::Return, true);  // a second control while held: no new press
    Pump();
    EXPECT_FALSE(jump.WasPressedThisFrame());
    InputInjection::InjectKey(KeyCode::Space, false);
    Pump();
    EXPECT_FALSE(jump.WasReleasedThisFrame());  // Return still holds it
    InputInjection::InjectKey(KeyCode::Return, false);
    Pump();
    EXPECT_TRUE(jump.WasReleasedThisFrame());
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_THROW((*asset->FindActionMap("Player"))["Fly"], KeyNotFoundException);
    // Pressed and let go between two frames: both in that frame.
    InputInjection::InjectKey(KeyCode::Space, true);
    InputInjection::InjectKey(KeyCode::Space, false);
    Pump();
    EXPECT_TRUE(jump.WasPressedThisFrame());
    EXPECT_TRUE(jump.WasReleasedThisFrame());
    EXPECT_FALSE(jump.IsPressed());
    Object::DestroyImmediate(asset);
}

// Two maps share one keyboard. Space belongs to the left half and the right arrow to the right
// half, so each map has to ignore the other's keys.
TEST_F(InputTest, HalvesSplitOneKeyboard) {
    InputActionAsset* asset = InputActionAsset::CreatePlayerDefault();
    asset->Enable();
    InputInjection::InjectKey(KeyCode::Space, true);
    InputInjection::InjectKey(KeyCode::RightArrow, true);
    Pump();
    EXPECT_TRUE(asset->FindAction("Player Left/Jump")->IsPressed());
    EXPECT_FALSE(asset->FindAction("Player Right/Jump")->IsPressed());
    EXPECT_EQ(asset->FindAction("Player Left/Move")->ReadValue<Vector2>(), Vector2::zero);
    EXPECT_EQ(asset->FindAction("Player Right/Move")->ReadValue<Vector2>(), Vector2(1, 0));
    Object::DestroyImmediate(asset);
}

// CloneForDevice makes an independent asset tied to one device, with its own enabled state, so two
// players can use the same bindings without hearing each other.
TEST_F(InputTest, CloneReadsOnlyItsDevice) {
    int32_t a = InputInjection::AddVirtualGamepad("A");
    int32_t b = InputInjection::AddVirtualGamepad("B");
    InputActionAsset* source = InputActionAsset::CreatePlayerDefault();
    InputActionAsset* forA = source->CloneForDevice(InputSystem::FindGamepad(a));
    forA->Enable();
    EXPECT_FALSE(source->FindAction("Player/Jump")->enabled());
    // Both of these would trigger an unrestricted Jump; the clone made for the first pad must
    // ignore the second pad and the keyboard.
    InputInjection::InjectGamepadButton(b, GamepadButton::South, true);
    InputInjection::InjectKey(KeyCode::Space, true);
    Pump();
    EXPECT_FALSE(forA->FindAction("Player/Jump")->IsPressed());
    InputInjection::InjectGamepadButton(a, GamepadButton::South, true);
    Pump();
    EXPECT_TRUE(forA->FindAction("Player/Jump")->WasPressedThisFrame());
    Object::DestroyImmediate(source);
    Object::DestroyImmediate(forA);
}

TEST_F(InputTest, NoDeviceRestrictionReadsEveryDeviceAndOneToGoneDevicesReadsNone) {
    int32_t pad = InputInjection::AddVirtualGamepad("Pad");
    InputActionAsset* asset = InputActionAsset::CreatePlayerDefault();
    asset->Enable();
    InputAction* jump = asset->FindAction("Player/Jump");
    // An empty list means no restriction, which is different from a list whose devices have gone.
    asset->SetDevices({});
    InputInjection::InjectKey(KeyCode::Space, true);
    Pump();
    EXPECT_TRUE(jump->IsPressed()) << "the keyboard";
    // Space goes up in the same frame as the pad button goes down, so the pad alone keeps Jump
    // pressed.
    InputInjection::InjectKey(KeyCode::Space, false);
    InputInjection::InjectGamepadButton(pad, GamepadButton::South, true);
    Pump();
    EXPECT_TRUE(jump->IsPressed()) << "the gamepad";
    // Restricted to the pad, which then goes: nothing is read, not everything.
    asset->SetDevices({InputSystem::FindGamepad(pad)});
    InputInjection::RemoveVirtualGamepad(pad);
    InputInjection::InjectKey(KeyCode::Space, true);
    Pump();
    EXPECT_FALSE(jump->IsPressed());
    // One null entry still counts as a restriction, and it matches no device, unlike the empty
    // list above.
    asset->SetDevices({nullptr});
    EXPECT_FALSE(jump->IsPressed());
    Object::DestroyImmediate(asset);
}

// Callers look actions up by "Map/Action" strings, so a renamed action would not fail to compile;
// it would turn up as a null pointer at run time.
TEST_F(InputTest, ProjectWideMapsAndActions) {
    InputActionAsset* a = InputActionAsset::projectWide();
    ASSERT_NE(a->FindActionMap("UI"), nullptr);
    for (const char* n : {"UI/Navigate", "UI/Submit", "UI/Cancel", "UI/Point", "UI/Click", "UI/RightClick",
                          "UI/MiddleClick", "UI/ScrollWheel", "UI/TrackedDevicePosition", "UI/TrackedDeviceOrientation",
                          "Player/Move", "Player/Look", "Player/Attack", "Player/Interact", "Player/Crouch",
                          "Player/Jump", "Player/Previous", "Player/Next", "Player/Sprint"})
        EXPECT_NE(a->FindAction(n), nullptr) << n;
}

// The engine's shutdown destroys the project-wide asset; the next run gets a
// fresh one instead of a dangling pointer, and a set asset is what it hands out.
TEST_F(InputTest, ProjectWideAssetOutlivesNoEngineRun) {
    {
        EngineTestHost host;
        InputActionAsset* first = InputActionAsset::projectWide();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(InputActionAsset::projectWide(), first);
        // Leaves a mark on the first asset: a fresh one has Jump disabled, so the check below can
        // tell the two apart even if the address is reused.
        first->FindAction("Player/Jump")->Enable();
    }
    EngineTestHost host;
    InputActionAsset* again = InputActionAsset::projectWide();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_FALSE(again->FindAction("Player/Jump")->enabled());
    InputActionAsset* own = InputActionAsset::CreatePlayerDefault();
    InputActionAsset::SetProjectWide(own);
    EXPECT_EQ(InputActionAsset::projectWide(), own);
    // Ends the override, so that this test's asset does not remain the project-wide one for later
    // tests.
    InputActionAsset::SetProjectWide(nullptr);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The SDL game-controller path end to end, on SDL's virtual joystick.
TEST(InputSdlTest, VirtualControllerConnectsPressesAndLeaves) {
    InputSystem::Reset();
    // A machine that cannot start SDL video skips the test instead of failing it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    InputSystem::Update();  // starts the controller subsystem
    SDL_VirtualJoystickDesc desc{};
    // SDL rejects a description whose version field is not set. The controller type and the full
    // axis and button counts let it treat the joystick as a game controller.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Virtual Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        // Balances SDL_InitSubSystem above, since SDL counts the users of each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    }
    // The new pad is picked up from SDL during Update; the test does not register it with
    // InputSystem itself.
    InputSystem::Update();
    ASSERT_EQ(InputSystem::gamepads().size(), 1u);
    Gamepad* pad = InputSystem::gamepads().front();
    EXPECT_EQ(pad->displayName(), "Test Virtual Pad");
    // The device index can shift as devices come and go, while the instance id stays with the
    // device. The lookup finds only joysticks that are open, so a non-null result also shows that
    // the controller was opened.
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(js, nullptr);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL's up is negative
    // The virtual button and axis values become events when SDL next polls its joysticks, which
    // happens in here.
    InputSystem::Update();
    EXPECT_TRUE(pad->buttonSouth().wasPressedThisFrame());
    // The far negative end of the 16-bit axis has to come out as +1, after the flip of y and the
    // dead zone.
    EXPECT_NEAR(pad->leftStick().y, 1.0f, 1e-4f);
    SDL_JoystickDetachVirtual(index);
    InputSystem::Update();
    EXPECT_TRUE(InputSystem::gamepads().empty());
    InputSystem::Reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qm
