/*
 * Feeds SDL events and polled gamepad state into one shared InputState as keys, pointers, axis
 * overrides and an acceleration. HandleEvent takes events as they arrive, while Update polls the
 * pads once and then derives the tilt. Keyboard and pads meet in the holder counts of Hold and
 * Release, so the state hears of a key when its first holder comes and its last one goes. The
 * mouse is pointer 0 and fingers take ids from 1 up. Pointer positions depend on SetWindowSize,
 * because the sizes start at 1.
 */
#include "app/desktop/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace citydrive::desktop {

using engine::KeyCode;
using engine::Vector2;

// Letters, digits and function keys are mapped by their distance from the first of the range, so
// KeyCode must keep these runs in the same order as SDL without gaps. SDL_SCANCODE_C lies 2 past
// SDL_SCANCODE_A and gives KeyCode::A + 2.
std::optional<KeyCode> KeyForScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL runs the digit row 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        // Two physical keys share this code. With both down the holder count is 2, and the key
        // stays down until both are up.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        // Escape is the phone's back key too; a keyboard or remote with a back key gives the same.
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        default: return std::nullopt;
    }
}

// With a 1280x720 window and a 2560x1440 drawable the scale is 2: the top left pixel (0, 0) gives
// (1, 1439) and the bottom right one (1279, 719) gives (2559, 1).
Vector2 WindowToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    const float scaleX = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.0f;
    const float scaleY = windowHeight > 0 ? float(drawableHeight) / float(windowHeight) : 1.0f;
    return {(x + 0.5f) * scaleX, float(drawableHeight) - (y + 0.5f) * scaleY};
}

// Only a reference to the state is kept, so it must outlive this object.
DesktopInput::DesktopInput(engine::InputState& state, InputBindings bindings)
    : state(state), binds(std::move(bindings)) {}

// The pads have to be closed while SDL is still running, so destroy this before SDL shuts down.
DesktopInput::~DesktopInput() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
}

// Each size is raised to at least 1, so a window that reports 0 still gives usable scales.
void DesktopInput::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
    windowWidth = std::max(windowW, 1);
    windowHeight = std::max(windowH, 1);
    drawableWidth = std::max(drawableW, 1);
    drawableHeight = std::max(drawableH, 1);
}

Vector2 DesktopInput::ToScreen(float x, float y) const {
    return WindowToScreen(x, y, windowWidth, windowHeight, drawableWidth, drawableHeight);
}

// SDL reports fingers as fractions of the window with y down, so only the drawable size matters.
// On a 1000x800 drawable (0.25, 0.25) gives (250, 600).
Vector2 DesktopInput::FingerToScreen(float x, float y) const {
    return {x * float(drawableWidth), (1.0f - y) * float(drawableHeight)};
}

// Gives the pointer id of a finger, or -1 for an unknown one unless it may be created. Ids start
// at 1, which is why callers test for id > 0. With ids 1, 2 and 3 in use, lifting 2 makes the next
// finger 2 again.
int DesktopInput::FingerPointer(SDL_FingerID finger, bool create) {
    if (auto it = fingers.find(finger); it != fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free id, so a lifted finger's id is reused like a phone does.
    int id = 1;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& entry) { return entry.second == id; })) ++id;
    fingers.emplace(finger, id);
    return id;
}

void DesktopInput::Hold(KeyCode key) {
    int& count = holders[size_t(key)];
    if (++count == 1) state.SetKey(key, true);
}

// A release without a matching hold is ignored. A count below zero would swallow the next Hold.
void DesktopInput::Release(KeyCode key) {
    int& count = holders[size_t(key)];
    if (count == 0) return;
    if (--count == 0) state.SetKey(key, false);
}

bool DesktopInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            // Auto-repeat is consumed without counting, since one release could not undo several
            // holds.
            if (event.key.repeat) return true;
            const SDL_Scancode code = event.key.keysym.scancode;
            auto key = KeyForScancode(code);
            // A second press of a scancode already down adds no holder, because its single release
            // removes just one. Keys without a KeyCode are never stored.
            if (key && std::find(keysDown.begin(), keysDown.end(), code) == keysDown.end()) {
                keysDown.push_back(code);
                Hold(*key);
            }
            return true;
        }
        case SDL_KEYUP: {
            const SDL_Scancode code = event.key.keysym.scancode;
            auto it = std::find(keysDown.begin(), keysDown.end(), code);
            // After ReleaseAll the list is empty, so a late key-up finds nothing and changes
            // nothing.
            if (it != keysDown.end()) {
                keysDown.erase(it);
                // Only mapped scancodes enter keysDown, so the optional has a value here.
                Release(*KeyForScancode(code));
            }
            return true;
        }
        // SDL also reports touches as mouse events; the finger events below already carry them.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                state.PointerMove(0, ToScreen(float(event.motion.x), float(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // The flag pairs each press with one release, and a button-up that follows ReleaseAll
            // is dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                state.PointerDown(0, ToScreen(float(event.button.x), float(event.button.y)));
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                // PointerUp takes no position, so the pointer is first moved to where the button
                // was let go.
                state.PointerMove(0, ToScreen(float(event.button.x), float(event.button.y)));
                state.PointerUp(0);
            }
            return true;
        case SDL_FINGERDOWN:
            state.PointerDown(FingerPointer(event.tfinger.fingerId, true),
                              FingerToScreen(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            // Motion of a finger that ReleaseAll has forgotten gets -1 and is ignored until that
            // finger touches down again.
            if (int id = FingerPointer(event.tfinger.fingerId, false); id > 0)
                state.PointerMove(id, FingerToScreen(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (int id = FingerPointer(event.tfinger.fingerId, false); id > 0) {
                state.PointerMove(id, FingerToScreen(event.tfinger.x, event.tfinger.y));
                state.PointerUp(id);
                fingers.erase(event.tfinger.fingerId);
            }
            return true;
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device `which` is a device index; for a removed one it is the instance
            // id. The map is therefore keyed by the instance id read from the opened pad.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (!pad) {
                engine::Debug::LogWarning(std::string("A gamepad could not be opened: ") + SDL_GetError());
                return true;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // Every pad present at start is announced once more; SDL counts the opens.
            if (!pads.emplace(id, pad).second) {
                // This undoes only the extra open; the handle already in the map stays open.
                SDL_GameControllerClose(pad);
                return true;
            }
            const char* name = SDL_GameControllerName(pad);
            engine::Debug::Log(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // Keys this pad held are not released here. The next ApplyGamepads no longer reads it
            // and lets go of what no other pad holds.
            if (auto it = pads.find(event.cdevice.which); it != pads.end()) {
                SDL_GameControllerClose(it->second);
                pads.erase(it);
                engine::Debug::Log("Gamepad disconnected");
            }
            return true;
        default:
            return false;
    }
}

// Merges all pads into one reading, lets Evaluate turn it into an intent, and passes on only the
// differences from the last frame. It also runs with no pads, when the reading is all zeros, so
// that earlier input can be withdrawn.
void DesktopInput::ApplyGamepads() {
    GamepadReading reading{};
    auto take = [&](GamepadControl control, float value) {
        float& slot = reading[size_t(control)];
        // The strongest deflection wins whatever its sign: 0.3 on one pad and -0.8 on another give
        // -0.8.
        if (std::fabs(value) > std::fabs(slot)) slot = value;
    };
    auto axis = [&](SDL_GameController* pad, SDL_GameControllerAxis which, float sign) {
        // SDL's axes run from -32768 to 32767, so the lowest value would come out slightly below
        // -1 without the clamp.
        const float raw = std::clamp(float(SDL_GameControllerGetAxis(pad, which)) / 32767.0f, -1.0f, 1.0f);
        return ApplyDeadZone(sign * raw, binds.deadZone);
    };
    static constexpr std::pair<SDL_GameControllerButton, GamepadControl> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadControl::A},
        {SDL_CONTROLLER_BUTTON_B, GamepadControl::B},
        {SDL_CONTROLLER_BUTTON_X, GamepadControl::X},
        {SDL_CONTROLLER_BUTTON_Y, GamepadControl::Y},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadControl::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, GamepadControl::Guide},
        {SDL_CONTROLLER_BUTTON_START, GamepadControl::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadControl::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadControl::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadControl::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadControl::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadControl::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadControl::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadControl::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadControl::DPadRight},
    };
    for (const auto& [id, pad] : pads) {
        for (const auto& [button, control] : buttons)
            if (SDL_GameControllerGetButton(pad, button)) take(control, 1.0f);
        take(GamepadControl::LeftTrigger, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f));
        take(GamepadControl::RightTrigger, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
        take(GamepadControl::LeftStickX, axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 1.0f));
        // SDL's sticks point down for positive y; ours point up.
        take(GamepadControl::LeftStickY, axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -1.0f));
        take(GamepadControl::RightStickX, axis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f));
        take(GamepadControl::RightStickY, axis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -1.0f));
    }

    GamepadIntent intent = Evaluate(binds, reading);
    // The vertical value decides for both axes: they are overridden together and handed back
    // together. The flag makes the handing back happen once, not on each idle frame.
    if (intent.vertical) {
        state.SetAxisOverride("Vertical", intent.vertical);
        state.SetAxisOverride("Horizontal", intent.horizontal);
        padAxesActive = true;
    } else if (padAxesActive) {
        state.SetAxisOverride("Vertical", std::nullopt);
        state.SetAxisOverride("Horizontal", std::nullopt);
        padAxesActive = false;
    }
    // Both loops compare with the keys of the previous frame, so a held button counts as one
    // holder however long it lasts. padKeys may be replaced only after them.
    for (KeyCode key : intent.heldKeys)
        if (std::find(padKeys.begin(), padKeys.end(), key) == padKeys.end()) Hold(key);
    for (KeyCode key : padKeys)
        if (std::find(intent.heldKeys.begin(), intent.heldKeys.end(), key) == intent.heldKeys.end()) Release(key);
    padKeys = std::move(intent.heldKeys);
}

// The pads go first, so that the tilt is computed from this frame's steering. An axis value of 1
// gives an x of 0.5.
void DesktopInput::Update() {
    ApplyGamepads();
    // Phones steer by tilting; on the desktop the steering, from the pad or the arrow keys, stands in for it.
    state.SetAcceleration({state.GetAxis("Horizontal") * 0.5f, 0.0f, -1.0f});
}

// Drops all holders at once, whoever they were, and reports one key-up per held key. The counts
// and the lists of pressed keys must be emptied together: a scancode left in keysDown would block
// its next press.
void DesktopInput::ReleaseAll() {
    for (int key = 0; key < engine::KeyCodeCount; ++key)
        if (std::exchange(holders[size_t(key)], 0) > 0) state.SetKey(KeyCode(key), false);
    keysDown.clear();
    // Buttons still held when focus returns press their keys again on the next update.
    padKeys.clear();
    if (mouseDown) {
        mouseDown = false;
        state.PointerCancel(0);
    }
    // The ids are read from the map, so it is cleared after the pointers are cancelled.
    for (const auto& [finger, id] : fingers) state.PointerCancel(id);
    fingers.clear();
}

}  // namespace citydrive::desktop
