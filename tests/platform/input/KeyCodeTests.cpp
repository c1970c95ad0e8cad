/*
 * Checks that key names and key codes convert into each other consistently. KeyName gives the one
 * canonical name of a code, while ParseKeyName also accepts aliases and any letter case, and
 * returns an empty optional for everything else.
 */
#include "platform/input/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(InputKeyName, EveryKeyReadsBackFromItsName) {
    // Relies on the codes running without gaps from None up to KeyCodeCount, so a key added
    // without a name fails here with its number.
    for (int i = int(KeyCode::None) + 1; i < KeyCodeCount; ++i) {
        KeyCode key = KeyCode(i);
        std::string_view name = KeyName(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(ParseKeyName(name), key) << name;
    }
    // Back shares its value with Escape, so only one of the two names can come back. The code just
    // past the end gives an empty name.
    EXPECT_EQ(KeyName(KeyCode::Back), "Escape");
    EXPECT_EQ(KeyName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyName(KeyCode(KeyCodeCount)), "");
}

TEST(InputKeyName, ParsesScriptNamesAndAliases) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // A bare digit means the Alpha key. "Back" must parse as Escape and not as a prefix of
    // "Backspace".
    const Case cases[] = {
        {"A", KeyCode::A},
        {"a", KeyCode::A},
        {"z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"7", KeyCode::Alpha7},
        {"alpha9", KeyCode::Alpha9},
        {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"ENTER", KeyCode::Return},
        {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Back", KeyCode::Escape},
        {"back", KeyCode::Back},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"Up", KeyCode::UpArrow},
        {"DOWN", KeyCode::DownArrow},
        {"UpArrow", KeyCode::UpArrow},
        {"leftshift", KeyCode::LeftShift},
        {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl},
        {"LeftAlt", KeyCode::LeftAlt},
        {"F1", KeyCode::F1},
        {"f10", KeyCode::F10},
        {"F12", KeyCode::F12},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.key) << c.name;
}

TEST(InputKeyName, RejectsUnknownNames) {
    // Names must match as a whole: no trimming, no inner spaces, one digit at most, F1 to F12
    // only, and modifiers need their side. "None" is refused too, so a successful parse always
    // yields a real key.
    for (const char* name : {"", "None", "F0", "F13", "10", "AA", " A", "A ", "Shift", "Left Shift", "Ctrl",
                             "Alpha10", "Enterx"}) {
        EXPECT_EQ(ParseKeyName(name), std::nullopt) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace engine
