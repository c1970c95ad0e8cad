/*
 * Translates between key codes and their text names using two constant tables. kKeyNames is
 * indexed by enum value and serves both directions; kKeyAliases adds extra spellings for parsing
 * only. Lookups are linear scans that ignore ASCII case, and an unknown name or code gives an
 * empty result instead of an error.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// Indexed by the enum value, so it must list the keys in declaration order.
constexpr std::array<std::string_view, KeyCodeCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// A name left out would shift every later one, and a short table would still compile with empty
// entries at its end. Checking the last key of several groups catches both at build time.
static_assert(kKeyNames[int(KeyCode::Z)] == "Z");
static_assert(kKeyNames[int(KeyCode::Alpha9)] == "Alpha9");
static_assert(kKeyNames[int(KeyCode::Escape)] == "Escape");
static_assert(kKeyNames[int(KeyCode::LeftAlt)] == "LeftAlt");
static_assert(kKeyNames[int(KeyCode::F12)] == "F12");

struct KeyAlias {
    std::string_view name;
    KeyCode key;
};

// Script spellings that are not enum names.
constexpr std::array kKeyAliases = {
    KeyAlias{"0", KeyCode::Alpha0}, KeyAlias{"1", KeyCode::Alpha1}, KeyAlias{"2", KeyCode::Alpha2},
    KeyAlias{"3", KeyCode::Alpha3}, KeyAlias{"4", KeyCode::Alpha4}, KeyAlias{"5", KeyCode::Alpha5},
    KeyAlias{"6", KeyCode::Alpha6}, KeyAlias{"7", KeyCode::Alpha7}, KeyAlias{"8", KeyCode::Alpha8},
    KeyAlias{"9", KeyCode::Alpha9},
    KeyAlias{"Enter", KeyCode::Return},   KeyAlias{"Back", KeyCode::Back},
    KeyAlias{"Left", KeyCode::LeftArrow}, KeyAlias{"Right", KeyCode::RightArrow},
    KeyAlias{"Up", KeyCode::UpArrow},     KeyAlias{"Down", KeyCode::DownArrow},
};

// ASCII only: key names are ASCII and the C library's tolower depends on the locale.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Lengths are compared first, so a prefix such as "Esc" does not match "Escape" and the loop can
// index both views.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
    int index = int(key);
    return index >= 0 && index < KeyCodeCount ? kKeyNames[size_t(index)] : std::string_view();
}

std::optional<KeyCode> ParseKeyName(std::string_view name) {
    // Starts after None, so the text "None" finds no match here.
    for (int i = int(KeyCode::None) + 1; i < KeyCodeCount; ++i) {
        if (EqualsIgnoreCase(name, kKeyNames[size_t(i)])) return KeyCode(i);
    }
    // Aliases cover what the table cannot: "5" gives Alpha5, and "Back" shares its value with
    // Escape and so has no entry of its own.
    for (const KeyAlias& alias : kKeyAliases) {
        if (EqualsIgnoreCase(name, alias.name)) return alias.key;
    }
    return std::nullopt;
}

}  // namespace engine
