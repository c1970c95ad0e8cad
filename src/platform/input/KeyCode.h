#pragma once
// Keyboard keys the game and the scripts can name. Values are dense from None to F12 so state can live in arrays.
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // The phone's back key arrives as Escape.
    Back = Escape,
};

inline constexpr int KeyCodeCount = int(KeyCode::F12) + 1;

// The enum name ("Escape" for Back); empty for a value outside the enum.
std::string_view KeyName(KeyCode key);

// Case-insensitive. Accepts the enum names and the script names: "0".."9", "Enter", "Back", "Left", "Right",
// "Up", "Down". "None" is not a key and is rejected like any unknown name.
std::optional<KeyCode> ParseKeyName(std::string_view name);

}  // namespace engine
