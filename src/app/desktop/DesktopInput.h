#pragma once
// The desktop's devices fed into the engine's InputState: the keyboard as keys, the mouse and touch screens as
// pointers, gamepads as axis overrides and held keys, and a tilt emulated from the steering.
#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "app/desktop/InputBindings.h"
#include "platform/input/Input.h"

namespace citydrive::desktop {

// The key a physical key position gives, or none for keys the game has no name for.
std::optional<engine::KeyCode> KeyForScancode(SDL_Scancode scancode);

// Window coordinates (points, origin top-left, y down) of the pixel under a pointer to screen coordinates
// (drawable pixels, origin bottom-left, y up). The pixel's centre is taken, so the first and last pixel of a
// slider's track give its end values.
engine::Vector2 WindowToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth,
                               int drawableHeight);

class DesktopInput {
public:
    DesktopInput(engine::InputState& state, InputBindings bindings);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // The window's size in points and its drawable size in pixels, for pointer positions.
    void SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Keyboard, mouse, finger and gamepad hot-plug events; returns whether the event was one of them.
    bool HandleEvent(const SDL_Event& event);
    // Once per frame before the engine's frame: the gamepads' sticks, triggers and buttons, and the tilt.
    void Update();
    // Lets go of every key and pointer (the window lost focus: their releases will not arrive).
    void ReleaseAll();

    // Gamepad buttons and keys both hold game keys; a key is down while any of them holds it.
    void Hold(engine::KeyCode key);
    void Release(engine::KeyCode key);

    const InputBindings& bindings() const { return binds; }
    int gamepadCount() const { return int(pads.size()); }

private:
    engine::Vector2 ToScreen(float x, float y) const;
    engine::Vector2 FingerToScreen(float x, float y) const;
    int FingerPointer(SDL_FingerID finger, bool create);
    void ApplyGamepads();

    engine::InputState& state;
    InputBindings binds;
    std::array<int, engine::KeyCodeCount> holders{};
    std::vector<SDL_Scancode> keysDown;
    std::vector<engine::KeyCode> padKeys;
    bool padAxesActive = false;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> pointer id 1..
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;
};

}  // namespace citydrive::desktop
