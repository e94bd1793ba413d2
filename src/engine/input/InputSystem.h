#pragma once
// The input pump and the device list. InputSystem::Update runs at every frame
// start (EngineHooks::frameStart, first, before Start and Update): it
// reads every pending SDL event in order, then the events injected by tests.
// It is the only reader of SDL events;
// window events go on to listeners (see windowEvent). Scripted input for
// tests is queued through InputInjection (engine/input/InputInjection.h).
//
// Touch: synthetic mouse events made from touches are dropped, so one finger
// is one pointer; fingers keep small ids while down.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputDevices.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

union SDL_Event;

namespace qm {

// Platform keyboard shown for text entry.
enum class TouchScreenKeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, Social, Search, DecimalPad };
QM_DECLARE_ENUM(TouchScreenKeyboardType)

class InputSystem {
public:
    // Subscribes the pump to the frame start (idempotent; the module entry
    // calls it). Also switches off SDL's touch-to-mouse and mouse-to-touch
    // emulation.
    static void Install();
    // One pump: new frame stamp, SDL events, injected events.
    static void Update();
    // Pumps so far; "this frame" compares against it.
    static int64_t frame() { return _frame; }
    // The drawable size SDL positions are converted with; the pump follows
    // the window, headless runs keep what SetDisplaySize gave (1280x720 first).
    static int displayWidth() { return _displayWidth; }
    static int displayHeight() { return _displayHeight; }
    static void SetDisplaySize(int width, int height);

    // Devices. The keyboard, mouse and touch screen always exist.
    static Keyboard& keyboard();
    static Mouse& mouse();
    static Touchscreen& touchscreen();
    static std::vector<Gamepad*> gamepads();
    static Gamepad* FindGamepad(int32_t deviceId);
    // Connected devices: keyboard, mouse, touch screen, then gamepads in connection order.
    static std::vector<InputDevice*> devices();
    static EngineEvent<InputDevice*, bool> deviceChanged;  // device, connected

    // The window asked to close.
    static bool quitRequested() { return _quitRequested; }
    // Every window event (resize, focus, ...) after the input layer saw it; the
    // app forwards these to its window (GlWindow::HandleEvent).
    static EngineEvent<const SDL_Event&> windowEvent;

    // Text entry: SDL text input while a field has focus.
    static void StartTextInput(TouchScreenKeyboardType type, const Rect& screenRect);
    static void StopTextInput();
    static bool textInputActive() { return _textInput; }
    static TouchScreenKeyboardType keyboardType() { return _keyboardType; }
    static std::string clipboard();
    static void SetClipboard(const std::string& text);

    // Feeds one SDL event to the devices (the pump calls it for every event).
    static void ProcessEvent(const SDL_Event& e);

    // Forgets devices, queued events and state (tests).
    static void Reset();

private:
    friend class InputSystemAccess;
    friend class InputInjection;
    // The injection queue, applied after SDL's events at the next pump; an
    // exact event carries its position or axis value as floats.
    static void Queue(const SDL_Event& e);
    static void QueueExact(const SDL_Event& e, Vector2 position, float value = 0.0f);
    static int SdlFromGamepadButton(GamepadButton button);
    static Gamepad* AddVirtualGamepad(const std::string& displayName);
    static void RemoveVirtualGamepad(int32_t deviceId);
    static void OnFrameStart();
    static void OnShutdown();
    static void FollowWindow();

    static inline int64_t _frame = 0;
    static inline int _displayWidth = 1280;
    static inline int _displayHeight = 720;
    static inline bool _quitRequested = false;
    static inline bool _textInput = false;
    static inline TouchScreenKeyboardType _keyboardType = TouchScreenKeyboardType::Default;
};

}  // namespace qm
