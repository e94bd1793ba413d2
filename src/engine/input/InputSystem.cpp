/*
 * Owns the input devices and, once per frame, feeds them SDL's events and then the injected ones.
 * Update opens the frame, follows the window's size and passes each event to Apply, which
 * translates it to engine terms and hands it to InputSystemAccess to write the devices' private
 * state. Devices, queue and pixel scale live in one State reached through S(). BeginFrame has to
 * run before any event is applied, since it advances the frame number that edges are stamped with
 * and clears the per-frame values.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace qm {

// KeyCode is cast to and from SDL keycodes without a table, so the values must be equal. These
// lines check a sample of them.
static_assert(static_cast<int32_t>(KeyCode::RightArrow) == SDLK_RIGHT);
static_assert(static_cast<int32_t>(KeyCode::LeftControl) == SDLK_LCTRL);
static_assert(static_cast<int32_t>(KeyCode::RightCommand) == SDLK_RGUI);
static_assert(static_cast<int32_t>(KeyCode::F12) == SDLK_F12);
static_assert(static_cast<int32_t>(KeyCode::KeypadEnter) == SDLK_KP_ENTER);
static_assert(static_cast<int32_t>(KeyCode::Home) == SDLK_HOME);

QM_REGISTER_ENUM(TouchScreenKeyboardType) {
    e.Name("TouchScreenKeyboardType")
        .Values(QM_ENUMERATORS(TouchScreenKeyboardType, Default, ASCIICapable, NumbersAndPunctuation, URL,
                               NumberPad, PhonePad, NamePhonePad, EmailAddress, Social, Search, DecimalPad));
}

EngineEvent<InputDevice*, bool> InputSystem::deviceChanged;
EngineEvent<const SDL_Event&> InputSystem::windowEvent;

void InputSystem::SetDisplaySize(int width, int height) {
    _displayWidth = std::max(0, width);
    _displayHeight = std::max(0, height);
}

namespace {

// An event waiting for the next pump. When exact is set, position holds a point or, for the wheel,
// the scroll delta, and value holds an axis value or, if negative on a finger, the cancel mark.
struct Pending {
    SDL_Event event;
    bool exact = false;  // position or axis value carried as floats below
    Vector2 position;
    float value = 0.0f;
};

struct State {
    Keyboard keyboard;
    Mouse mouse;
    Touchscreen touchscreen;
    // Held by pointer so that a Gamepad* handed out stays valid while the list grows; it dies when
    // the pad is removed.
    std::vector<std::unique_ptr<Gamepad>> gamepads;
    std::vector<Pending> pending;
    // Ids 1 to 3 belong to the keyboard, mouse and touch screen. Reset does not rewind this, so a
    // new pad does not take an old pad's id.
    int32_t nextDeviceId = 4;
    float pixelScale = 1.0f;  // drawable pixels per window unit
    bool padsStarted = false;
};

State& S();

// Maps by place on the pad, so A is South. SDL reports triggers as axes, so they have no case
// here, and -1 means no matching button. SdlFromGamepadButton searches this same table, so each
// result may appear only once.
int GamepadButtonFromSdl(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(GamepadButton::South);
        case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(GamepadButton::East);
        case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(GamepadButton::West);
        case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(GamepadButton::North);
        case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(GamepadButton::Select);
        case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(GamepadButton::LeftStickPress);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(GamepadButton::RightStickPress);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(GamepadButton::DpadRight);
        default: return -1;
    }
}

// The SDL masks cover the left and right keys together; lock keys are dropped.
KeyModifiers ModsFromSdl(Uint16 mod) {
    KeyModifiers m = KeyModifiers::None;
    if (mod & KMOD_SHIFT) m = m | KeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | KeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | KeyModifiers::Alt;
    if (mod & KMOD_GUI) m = m | KeyModifiers::Command;
    return m;
}

Gamepad* PadBySdlInstance(SDL_JoystickID id);

// Window units (top-left origin) to screen pixels (bottom-left origin).
Vector2 WindowToScreen(float x, float y) {
    // With a scale of 2 and a display height of 1200, window point (100, 50) becomes (200, 1100).
    float s = S().pixelScale;
    return {x * s, static_cast<float>(InputSystem::displayHeight()) - y * s};
}

// The negative range is one step longer, so each side has its own divisor: -32768 gives -1 and
// 32767 gives 1.
float AxisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

void Apply(const SDL_Event& e, const Pending* exact);

}  // namespace

// The friend through which the free functions of this file reach the devices' private fields.
// Methods that stamp a frame number count on BeginFrame having opened that frame.
class InputSystemAccess {
public:
    static void Init(State& s) {
        s.keyboard._displayName = "Keyboard";
        s.keyboard._deviceId = 1;
        s.mouse._displayName = "Mouse";
        s.mouse._deviceId = 2;
        s.touchscreen._displayName = "Touchscreen";
        s.touchscreen._deviceId = 3;
    }
    // A real pad is matched by SDL's instance id, a virtual one by its engine device id, which is
    // what InputInjection writes into its events.
    static bool IsController(const Gamepad* p, SDL_JoystickID id) {
        if (p->_controller)
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(p->_controller))) == id;
        return p->_virtual && p->deviceId() == id;
    }
    static bool IsVirtual(const Gamepad* p) { return p->_virtual; }
    // Clearing the pointer makes a second call do nothing, so a controller is not closed twice.
    static void Close(Gamepad* p) {
        if (p->_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p->_controller));
        p->_controller = nullptr;
    }
    // Wipes state without release stamps, so no key or button reports a release. Assigning a new
    // Mouse also loses its name and id, hence the Init at the end.
    static void ResetDevices(State& s) {
        s.keyboard._keys.clear();
        s.keyboard._events.clear();
        s.keyboard._composition.clear();
        s.keyboard._heldCount = 0;
        s.mouse = Mouse();
        s.touchscreen._touches.clear();
        Init(s);
    }
    static void BeginFrame() {
        State& s = S();
        ++InputSystem::_frame;
        s.keyboard._events.clear();
        // Taken before any move of this frame, so delta() covers all the moves of one pump.
        s.mouse._previousPosition = s.mouse._position;
        s.mouse._scroll = Vector2::zero;
        auto& touches = s.touchscreen._touches;
        // Ended touches must go before the loop below, which would otherwise turn them back into
        // Stationary and leave them listed as fingers that are still down.
        touches.erase(std::remove_if(touches.begin(), touches.end(), [](const Touch& t) { return t.ended(); }),
                      touches.end());
        for (auto& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.delta = Vector2::zero;
        }
    }
    static void Key(KeyCode k, bool down, bool repeat, KeyModifiers m) { S().keyboard.SetKey(k, down, repeat, m); }
    // SDL's text event carries no modifiers, so they come from the held keys. Committed text also
    // ends the composition.
    static void Text(const char* t) {
        S().keyboard._events.push_back({KeyboardEvent::Kind::Text, KeyCode::None, S().keyboard.modifiers(), false, t});
        S().keyboard._composition.clear();
    }
    static void Composition(const char* t) { S().keyboard._composition = t; }
    static void MouseMove(Vector2 p) {
        S().mouse._position = p;
        S().mouse._seen = true;
    }
    static void MouseButton(int index, bool down) {
        // Apply passes -1 for buttons other than left, right and middle.
        if (index < 0 || index > 2) return;
        S().mouse._buttons[static_cast<size_t>(index)].Set(down);
        S().mouse._seen = true;
    }
    // Adds up, so two wheel events of 1 in a frame read as 2.
    static void Scroll(Vector2 d) { S().mouse._scroll = S().mouse._scroll + d; }
    // A down starts a touch; a move or lift without a live touch is ignored, as happens after
    // LoseFocus has canceled it or when the list was full.
    static void Finger(int64_t key, Uint32 type, Vector2 p, float pressure) {
        Touchscreen& ts = S().touchscreen;
        Touch* t = ts.FindByFinger(key);
        if (type == SDL_FINGERDOWN && !t) {
            // Touches that ended this frame are still listed and count toward the limit.
            if (static_cast<int>(ts._touches.size()) >= Touchscreen::MAX_TOUCHES) return;
            Touch n;
            n.touchId = ts.FreeId();
            n.position = n.startPosition = p;
            n.phase = TouchPhase::Began;
            n.pressure = pressure;
            n.beganFrame = InputSystem::frame();
            n.fingerKey = key;
            ts._touches.push_back(n);
            return;
        }
        if (!t) return;
        // Must come before the position is overwritten. Moves from 10 to 14 to 11 in one frame add
        // up to a delta of 1.
        t->delta = t->delta + (p - t->position);
        t->position = p;
        t->pressure = pressure;
        if (type == SDL_FINGERUP) {
            t->phase = TouchPhase::Ended;
            t->endedFrame = InputSystem::frame();
        } else if (type == SDL_FINGERMOTION || type == SDL_FINGERDOWN) {
            // A touch that moves in its first frame stays Began, so readers of the phase don't
            // miss the start.
            if (t->beganFrame != InputSystem::frame()) t->phase = TouchPhase::Moved;
        }
    }
    static void CancelFinger(int64_t key) {
        if (Touch* t = S().touchscreen.FindByFinger(key)) {
            t->phase = TouchPhase::Canceled;
            t->endedFrame = InputSystem::frame();
        }
    }
    // Releases that happen while the application is away may never arrive, so everything held is
    // let go now. Touches are marked rather than erased, which lets readers see Canceled until the
    // next pump.
    static void LoseFocus() {
        S().keyboard.ReleaseAll();
        for (auto& b : S().mouse._buttons) b.Set(false);
        for (auto& p : S().gamepads) p->ReleaseAll();
        for (auto& t : S().touchscreen._touches)
            if (!t.ended()) {
                t.phase = TouchPhase::Canceled;
                t.endedFrame = InputSystem::frame();
            }
    }
    static void PadButton(Gamepad* p, int b, bool down) {
        if (p && b >= 0) p->SetButton(static_cast<GamepadButton>(b), down);
    }
    static void PadAxis(Gamepad* p, GamepadAxis a, float v) {
        if (p) p->SetAxis(a, v);
    }
    // SDL gives a device index for an added controller; later events name it by instance id, so
    // that id is looked up once it is open.
    static void PadAdded(int joystickIndex) {
        SDL_GameController* c = SDL_GameControllerOpen(joystickIndex);
        if (!c) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // SDL counts opens of the same controller, so the extra one is given back.
        if (PadBySdlInstance(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        auto pad = std::make_unique<Gamepad>();
        pad->_controller = c;
        const char* name = SDL_GameControllerName(c);
        pad->_displayName = name ? name : "Gamepad";
        pad->_deviceId = S().nextDeviceId++;
        Gamepad* raw = pad.get();
        S().gamepads.push_back(std::move(pad));
        // Announced only once the pad is in the list, so listeners can already find it by id.
        InputSystem::deviceChanged.Invoke(raw, true);
    }
    // Listeners get the pad released and disconnected but still alive. It is destroyed right
    // after, so they must not keep the pointer.
    static void PadRemoved(Gamepad* p) {
        if (!p) return;
        p->ReleaseAll();
        p->_connected = false;
        InputSystem::deviceChanged.Invoke(p, false);
        auto& pads = S().gamepads;
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (it->get() == p) {
                Close(p);
                pads.erase(it);
                break;
            }
    }
    static Gamepad* AddVirtual(const std::string& name) {
        auto pad = std::make_unique<Gamepad>();
        pad->_virtual = true;
        pad->_displayName = name;
        pad->_deviceId = S().nextDeviceId++;
        Gamepad* raw = pad.get();
        S().gamepads.push_back(std::move(pad));
        InputSystem::deviceChanged.Invoke(raw, true);
        return raw;
    }
};

namespace {

State& S() {
    static State s;
    // Runs Init once, on the first call. Init gets the state as an argument because calling S()
    // from there would enter this initialization again.
    static const bool named = (InputSystemAccess::Init(s), true);
    (void)named;
    return s;
}

Gamepad* PadBySdlInstance(SDL_JoystickID id) {
    for (auto& p : S().gamepads)
        if (InputSystemAccess::IsController(p.get(), id)) return p.get();
    return nullptr;
}

// The second argument is null for events polled from SDL. For queued events it points to the
// entry, whose exact flag tells whether its floats replace the event's own fields.
void Apply(const SDL_Event& e, const Pending* exact) {
    using A = InputSystemAccess;
    switch (e.type) {
        case SDL_QUIT: break;  // the pump handles it
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode sym = e.key.keysym.sym;
            if (sym == SDLK_AC_BACK) sym = SDLK_ESCAPE;  // the phone's back key is Escape
            A::Key(static_cast<KeyCode>(sym), e.type == SDL_KEYDOWN, e.key.repeat != 0, ModsFromSdl(e.key.keysym.mod));
            break;
        }
        case SDL_TEXTINPUT: A::Text(e.text.text); break;
        case SDL_TEXTEDITING: A::Composition(e.edit.text); break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes from touches are dropped here and below; the finger
            // events already cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            A::MouseMove(exact && exact->exact ? exact->position
                                               : WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            // The pointer moves before the button changes, so a press is read at the place where
            // it happened.
            if (!(exact && exact->exact))
                A::MouseMove(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            A::MouseButton(index, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            Vector2 d = exact && exact->exact ? exact->position
                                              : Vector2(e.wheel.preciseX, e.wheel.preciseY);
            // A flipped wheel reports opposite signs; negating brings y > 0 back to up.
            if (!(exact && exact->exact) && e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = d * -1.0f;
            A::Scroll(d);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Unsigned, so large device and finger ids wrap instead of overflowing.
            const auto key = static_cast<int64_t>(static_cast<uint64_t>(e.tfinger.touchId) * 1000003u +
                                                  static_cast<uint64_t>(e.tfinger.fingerId));
            // SDL's finger coordinates run from 0 to 1 with the origin at the top: (0.25, 0.25) on
            // an 800 by 600 display gives (200, 450).
            Vector2 p = exact && exact->exact
                            ? exact->position
                            : Vector2(e.tfinger.x * static_cast<float>(InputSystem::displayWidth()),
                                      (1.0f - e.tfinger.y) * static_cast<float>(InputSystem::displayHeight()));
            if (exact && exact->exact && exact->value < 0.0f)
                A::CancelFinger(key);
            else
                A::Finger(key, e.type, p, e.tfinger.pressure);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: A::PadAdded(e.cdevice.which); break;
        // Here the field holds an instance id, not the device index of the added event.
        case SDL_CONTROLLERDEVICEREMOVED: A::PadRemoved(PadBySdlInstance(e.cdevice.which)); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            A::PadButton(PadBySdlInstance(e.cbutton.which), GamepadButtonFromSdl(e.cbutton.button),
                         e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis;
            float v = exact && exact->exact ? exact->value : AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: axis = GamepadAxis::LeftX; break;
                // SDL's stick y grows downward, so it is negated. Injected values already have +y
                // up and pass unchanged.
                case SDL_CONTROLLER_AXIS_LEFTY: axis = GamepadAxis::LeftY; v = exact && exact->exact ? v : -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: axis = GamepadAxis::RightX; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: axis = GamepadAxis::RightY; v = exact && exact->exact ? v : -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = GamepadAxis::LeftTrigger; break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = GamepadAxis::RightTrigger; break;
                default: return;
            }
            A::PadAxis(PadBySdlInstance(e.caxis.which), axis, v);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Input is released before the engine is told, so code reacting to the focus
                // change sees no held keys.
                A::LoseFocus();
                Engine::SetApplicationFocus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Engine::SetApplicationFocus(true);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            A::LoseFocus();
            Engine::SetApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND: Engine::SetApplicationPause(false); break;
        default: break;
    }
}

}  // namespace

void InputSystem::Queue(const SDL_Event& e) { S().pending.push_back({e, false, {}, 0.0f}); }
void InputSystem::QueueExact(const SDL_Event& e, Vector2 position, float value) {
    S().pending.push_back({e, true, position, value});
}

int InputSystem::SdlFromGamepadButton(GamepadButton button) {
    for (int i = 0; i < SDL_CONTROLLER_BUTTON_MAX; ++i)
        if (GamepadButtonFromSdl(i) == static_cast<int>(button)) return i;
    return -1;
}

Gamepad* InputSystem::AddVirtualGamepad(const std::string& displayName) {
    return InputSystemAccess::AddVirtual(displayName);
}

void InputSystem::RemoveVirtualGamepad(int32_t deviceId) {
    Gamepad* p = FindGamepad(deviceId);
    // Only injected pads can be removed this way; the id of a real controller is ignored.
    if (p && InputSystemAccess::IsVirtual(p)) InputSystemAccess::PadRemoved(p);
}

void InputSystem::Install() {
    // The first two hints keep one finger from also acting as a mouse and the mouse from also
    // acting as a finger. The third makes Android's back button arrive as a key, which Apply turns
    // into Escape.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    EngineHooks::frameStart.EnsureSubscribed(&InputSystem::OnFrameStart, EngineHooks::INPUT_PUMP_PLACE);
    EngineHooks::shutdown.EnsureSubscribed(&InputSystem::OnShutdown);
}

void InputSystem::OnFrameStart() { Update(); }

// Controllers are closed before their subsystem quits. Clearing padsStarted lets a later window
// start it again.
void InputSystem::OnShutdown() {
    State& s = S();
    for (auto& p : s.gamepads) InputSystemAccess::Close(p.get());
    s.gamepads.clear();
    if (s.padsStarted && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.padsStarted = false;
    if (_textInput) StopTextInput();
}

void InputSystem::FollowWindow() {
    State& s = S();
    // Without video, as in a headless run, the display size stays as SetDisplaySize left it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!s.padsStarted) {
        // Set whether or not the start succeeds, so a failure is not retried every frame.
        s.padsStarted = true;
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        // SDL starts with text input on, which shows a phone's keyboard; a
        // focused text field turns it on.
        if (!_textInput) SDL_StopTextInput();
    }
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    SDL_GetWindowSize(w, &ww, &wh);
    // A zero drawable size is ignored, so the last usable display size is kept.
    if (dw > 0 && dh > 0) SetDisplaySize(dw, dh);
    // A drawable 2400 wide in a window 1200 units wide gives 2.
    s.pixelScale = ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

void InputSystem::Update() {
    State& s = S();
    InputSystemAccess::BeginFrame();
    // Comes before polling so that this frame's positions are converted with the current size and
    // scale.
    FollowWindow();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ProcessEvent(e);
    }
    std::vector<Pending> pending;
    // The queue is emptied first, so events queued while these are applied, for example by a
    // deviceChanged listener, wait for the next pump and don't disturb the loop.
    pending.swap(s.pending);
    for (const Pending& p : pending) {
        if (p.event.type == SDL_QUIT) {
            _quitRequested = true;
            Application::Quit(0);
            continue;
        }
        Apply(p.event, &p);
    }
}

void InputSystem::ProcessEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        _quitRequested = true;
        Application::Quit(0);
        return;
    }
    Apply(e, nullptr);
    // Listeners run after Apply and so see the devices as the event left them. Queued events
    // bypass this function and don't reach windowEvent.
    if (e.type == SDL_WINDOWEVENT) windowEvent.Invoke(e);
}

Keyboard& InputSystem::keyboard() { return S().keyboard; }
Mouse& InputSystem::mouse() { return S().mouse; }
Touchscreen& InputSystem::touchscreen() { return S().touchscreen; }

std::vector<Gamepad*> InputSystem::gamepads() {
    std::vector<Gamepad*> out;
    for (auto& p : S().gamepads) out.push_back(p.get());
    return out;
}

Gamepad* InputSystem::FindGamepad(int32_t deviceId) {
    for (auto& p : S().gamepads)
        if (p->deviceId() == deviceId) return p.get();
    return nullptr;
}

std::vector<InputDevice*> InputSystem::devices() {
    std::vector<InputDevice*> out{&S().keyboard, &S().mouse, &S().touchscreen};
    for (auto& p : S().gamepads) out.push_back(p.get());
    return out;
}

void InputSystem::StartTextInput(TouchScreenKeyboardType type, const Rect& screenRect) {
    _keyboardType = type;
    // Recorded even without video, so FollowWindow later knows not to switch SDL's text input off.
    _textInput = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        float s = S().pixelScale > 0.0f ? S().pixelScale : 1.0f;
        // Screen pixels back to window units with the origin at the top, so the rectangle's upper
        // edge becomes y. With height 1200, yMax 300 and scale 2, y is 450.
        SDL_Rect r{Mathf::SaturateToInt(screenRect.x / s),
                   Mathf::SaturateToInt((static_cast<float>(InputSystem::displayHeight()) - screenRect.yMax()) / s),
                   Mathf::SaturateToInt(screenRect.width / s), Mathf::SaturateToInt(screenRect.height / s)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
}

void InputSystem::StopTextInput() {
    _textInput = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

namespace {
std::string& FallbackClipboard() {
    static std::string text;
    return text;
}
}  // namespace

std::string InputSystem::clipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        // The caller owns the text SDL returns, so it is copied and then freed.
        SDL_free(t);
        return out;
    }
    return FallbackClipboard();
}

void InputSystem::SetClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
    // Kept in both cases, so the text can still be read once video is gone.
    FallbackClipboard() = text;
}

// Drops the pads without calling deviceChanged, so pointers to them go stale unannounced. The
// frame counter, hooks and controller subsystem stay as they are.
void InputSystem::Reset() {
    State& s = S();
    s.pending.clear();
    InputSystemAccess::ResetDevices(s);
    for (auto& p : s.gamepads) InputSystemAccess::Close(p.get());
    s.gamepads.clear();
    _quitRequested = false;
    _textInput = false;
}

}  // namespace qm
