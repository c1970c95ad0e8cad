#pragma once
// What the gamepad drives, kept in input.json in the user's config folder so players can rebind it. The
// keyboard needs no entry: every key reaches the game as itself.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/KeyCode.h"

namespace citydrive::desktop {

// Buttons read 0 or 1, triggers 0..1, sticks -1..1 with right and up positive.
enum class GamepadControl {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    LeftTrigger, RightTrigger, LeftStickX, LeftStickY, RightStickX, RightStickY,
};
inline constexpr int GamepadControlCount = int(GamepadControl::RightStickY) + 1;

std::string_view ControlName(GamepadControl control);
// Case-insensitive.
std::optional<GamepadControl> ParseControlName(std::string_view name);

// A gamepad control that holds a key down while it is pressed (an axis past half way counts).
struct KeyAction {
    std::string name;
    engine::KeyCode key;
    GamepadControl control;
};

struct InputBindings {
    // Gas minus brake is the "Vertical" axis, steering the "Horizontal" one; a stick used for gas or brake
    // counts only in its positive direction.
    GamepadControl gas = GamepadControl::RightTrigger;
    GamepadControl brake = GamepadControl::LeftTrigger;
    GamepadControl steering = GamepadControl::LeftStickX;
    std::vector<KeyAction> keys = {
        {"Handbrake", engine::KeyCode::Space, GamepadControl::A},
        {"Boost", engine::KeyCode::F, GamepadControl::X},
        {"Camera", engine::KeyCode::C, GamepadControl::Y},
        {"Lights", engine::KeyCode::L, GamepadControl::B},
        {"Pause", engine::KeyCode::Escape, GamepadControl::Start},
        {"IndicatorLeft", engine::KeyCode::Q, GamepadControl::LeftShoulder},
        {"IndicatorRight", engine::KeyCode::E, GamepadControl::RightShoulder},
        {"Hazard", engine::KeyCode::Z, GamepadControl::DPadDown},
        {"HighBeam", engine::KeyCode::K, GamepadControl::DPadUp},
    };
    // Stick and trigger readings below this count as rest; above it they are rescaled to start from 0.
    float deadZone = 0.15f;

    nlohmann::json ToJson() const;
    // Starts from the defaults and takes every entry of `json` that makes sense; each one that does not is
    // described in `problems` and keeps its default. `json` is what ParseConfigText gives: a problem shows the
    // value it is about, and the depth bound keeps that from recursing as deep as a hostile file nests.
    static InputBindings FromJson(const nlohmann::json& json, std::vector<std::string>& problems);

    // input.json in the config folder.
    static std::filesystem::path DefaultPath();
    // Reads the file (written with the defaults when missing, moved aside when damaged); entries that make no
    // sense are logged as warnings.
    static InputBindings Load(const std::filesystem::path& file);
};

// The gamepads' controls for one frame, after the dead zone: the strongest reading over all pads.
using GamepadReading = std::array<float, GamepadControlCount>;

// What the gamepads ask of the game this frame.
struct GamepadIntent {
    // Unset while the gas, brake and steering controls rest, so the keyboard's own axes take over.
    std::optional<float> vertical;
    std::optional<float> horizontal;
    std::vector<engine::KeyCode> heldKeys;
};

GamepadIntent Evaluate(const InputBindings& bindings, const GamepadReading& reading);

// A raw stick or trigger reading in -1..1 through the dead zone: 0 inside it, then rising linearly to 1.
float ApplyDeadZone(float value, float deadZone);

}  // namespace citydrive::desktop
