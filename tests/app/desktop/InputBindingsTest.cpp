/*
 * Checks how gamepad readings become driving axes and held keys, and how the bindings and the
 * desktop settings survive a trip through their JSON files. The gamepad tests hand Evaluate a
 * finished reading, so no device is involved. The JSON tests call FromJson directly, and the
 * ConfigFiles tests go through Load, which writes missing files, moves damaged ones aside and
 * falls back to defaults. Throughout, `keys` is addressed by position, 0 to 4: handbrake, boost,
 * camera, lights, pause; reordering the defaults breaks these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../../platform/core/HostileFiles.h"
#include "DesktopTestSupport.h"
#include "app/desktop/ConfigFile.h"
#include "app/desktop/DesktopClient.h"
#include "app/desktop/InputBindings.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;
using engine::KeyCode;
using Keys = std::vector<KeyCode>;

// The reading starts zeroed and is indexed by the control's number, so every control that isn't
// listed is at rest.
GamepadReading Reading(std::initializer_list<std::pair<GamepadControl, float>> values) {
    GamepadReading reading{};
    for (auto [control, value] : values) reading[size_t(control)] = value;
    return reading;
}

// An empty axis means the gamepad has no say and the keyboard decides; 0 means it is in use and
// asks for nothing. The two axes come together: a trigger alone also gives a horizontal 0, and two
// triggers that cancel out still give 0, not empty.
TEST(GamepadIntent, TriggersAndStickBecomeTheDrivingAxesAndRestLeavesThemToTheKeyboard) {
    struct Case {
        GamepadReading reading;
        std::optional<float> vertical, horizontal;
    };
    const Case cases[] = {
        {Reading({}), std::nullopt, std::nullopt},
        {Reading({{GamepadControl::RightTrigger, 1.0f}}), 1.0f, 0.0f},
        {Reading({{GamepadControl::LeftTrigger, 0.5f}}), -0.5f, 0.0f},
        {Reading({{GamepadControl::RightTrigger, 0.8f}, {GamepadControl::LeftTrigger, 0.8f}}), 0.0f, 0.0f},
        {Reading({{GamepadControl::LeftStickX, -0.7f}}), 0.0f, -0.7f},
        // Buttons alone leave the axes alone.
        {Reading({{GamepadControl::A, 1.0f}}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Evaluate takes values as they come and applies no dead zone: the stick's -0.7 is
        // expected back as -0.7, where ApplyDeadZone with 0.15 would make it -0.65.
        GamepadIntent intent = Evaluate(InputBindings(), c.reading);
        EXPECT_EQ(intent.vertical.has_value(), c.vertical.has_value());
        EXPECT_EQ(intent.horizontal.has_value(), c.horizontal.has_value());
        // A mismatch was already reported above; the check keeps an empty optional from being
        // read.
        if (intent.vertical && c.vertical) {
            EXPECT_FLOAT_EQ(*intent.vertical, *c.vertical);
        }
        if (intent.horizontal && c.horizontal) {
            EXPECT_FLOAT_EQ(*intent.horizontal, *c.horizontal);
        }
    }
}

// The comparison includes order: held keys come in the order of the bindings, whatever order the
// controls are listed in.
TEST(GamepadIntent, ButtonsHoldTheirActionsKeysAndAnAxisCountsPastHalfWay) {
    EXPECT_EQ(Evaluate(InputBindings(), Reading({{GamepadControl::A, 1}, {GamepadControl::Start, 1}})).heldKeys,
              (Keys{KeyCode::Space, KeyCode::Escape}));
    EXPECT_EQ(Evaluate(InputBindings(), Reading({{GamepadControl::X, 1}, {GamepadControl::Y, 1},
                                                 {GamepadControl::B, 1}})).heldKeys,
              (Keys{KeyCode::F, KeyCode::C, KeyCode::L}));

    InputBindings bindings;
    bindings.keys[1].control = GamepadControl::RightShoulder;  // boost
    bindings.keys[0].control = GamepadControl::LeftTrigger;    // handbrake
    // A trigger bound to an action works as a button: 0.4 doesn't hold the key, 0.6 does.
    EXPECT_EQ(Evaluate(bindings, Reading({{GamepadControl::LeftTrigger, 0.4f}})).heldKeys, Keys{});
    EXPECT_EQ(Evaluate(bindings, Reading({{GamepadControl::LeftTrigger, 0.6f}})).heldKeys, Keys{KeyCode::Space});
    // Boost has moved to the shoulder button, so X, its default control, must no longer hold
    // anything.
    EXPECT_EQ(Evaluate(bindings, Reading({{GamepadControl::X, 1}})).heldKeys, Keys{});
}

TEST(GamepadIntent, TheShouldersWorkTheIndicatorsAndTheDPadTheHighBeamsAndHazardLights) {
    const struct {
        GamepadControl control;
        KeyCode key;
    } cases[] = {{GamepadControl::B, KeyCode::L},
                 {GamepadControl::LeftShoulder, KeyCode::Q},
                 {GamepadControl::RightShoulder, KeyCode::E},
                 {GamepadControl::DPadDown, KeyCode::Z},
                 {GamepadControl::DPadUp, KeyCode::K}};
    // The whole list is compared, so a control that also held a second key would fail.
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(InputBindings(), Reading({{c.control, 1}})).heldKeys, Keys{c.key}) << ControlName(c.control);
}

// What is left beyond the dead zone is stretched to the full range: (0.575 - 0.15) / (1 - 0.15) =
// 0.5. A value right on the edge counts as rest, values past 1 are clamped, and NaN becomes 0 so
// that it can't reach the driving axes.
TEST(GamepadIntent, DeadZoneSwallowsRestAndRescalesTheRest) {
    const struct {
        float raw, expected;
    } cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {-0.15f, 0.0f}, {0.575f, 0.5f}, {-0.575f, -0.5f},
                 {1.0f, 1.0f}, {-1.5f, -1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(ApplyDeadZone(c.raw, 0.15f), c.expected, 1e-6f) << c.raw;
}

TEST(InputBindingsJson, ReadsBackWhatItWritesAndNamesAreCaseInsensitive) {
    InputBindings custom;
    custom.gas = GamepadControl::RightStickY;
    custom.steering = GamepadControl::RightStickX;
    custom.keys[2] = {"Camera", KeyCode::V, GamepadControl::DPadUp};
    custom.deadZone = 0.25f;
    std::vector<std::string> problems;
    // Any entry that ToJson writes in a form FromJson refuses would appear in `problems`, even
    // where the default hides it.
    InputBindings back = InputBindings::FromJson(custom.ToJson(), problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.gas, GamepadControl::RightStickY);
    EXPECT_EQ(back.steering, GamepadControl::RightStickX);
    EXPECT_EQ(back.keys[2].key, KeyCode::V);
    EXPECT_EQ(back.keys[2].control, GamepadControl::DPadUp);
    EXPECT_FLOAT_EQ(back.deadZone, 0.25f);

    EXPECT_EQ(ParseControlName("lefttrigger"), GamepadControl::LeftTrigger);
    // Case is ignored, but the name has to be complete; a part of one matches nothing.
    EXPECT_EQ(ParseControlName("Trigger"), std::nullopt);
    // 0.15f widened to a double would be written as 0.15000000596046448, so the text must come
    // from the float's short form.
    EXPECT_EQ(InputBindings().ToJson()["gamepadDeadZone"].dump(), "0.15");
}

// The key and the control of an entry are judged separately, so one bad half doesn't cost the good
// one.
TEST(InputBindingsJson, EntriesThatMakeNoSenseKeepTheirDefaultsAndAreReported) {
    const Json json = Json::parse(R"({
        "actions": {
            "Boost": {"key": "G", "gamepad": "Z"},
            "Lights": {"key": "NoSuchKey", "gamepad": "RightShoulder"},
            "Gas": {"key": "W", "gamepad": "LeftStickY"},
            "Jump": {"key": "J"},
            "Pause": "Escape"
        },
        "gamepadDeadZone": 2
    })");
    std::vector<std::string> problems;
    InputBindings b = InputBindings::FromJson(json, problems);
    // One each for Boost's control, Lights' key, the key given to Gas, the unknown action Jump,
    // Pause not being an object, and the dead zone of 2.
    EXPECT_EQ(problems.size(), 6u);
    EXPECT_EQ(b.keys[1].key, KeyCode::G);                            // taken
    EXPECT_EQ(b.keys[1].control, GamepadControl::X);                 // unknown control: default
    EXPECT_EQ(b.keys[3].key, KeyCode::L);                            // unknown key: default
    EXPECT_EQ(b.keys[3].control, GamepadControl::RightShoulder);     // taken
    EXPECT_EQ(b.gas, GamepadControl::LeftStickY);                    // taken; its key is refused
    EXPECT_EQ(b.keys[4].control, GamepadControl::Start);
    EXPECT_FLOAT_EQ(b.deadZone, 0.15f);

    // A dead zone just below 1 that rounds to 1 as a float is refused too, so what loads saves and loads back.
    problems.clear();
    // Floats just below 1 are about 0.00000006 apart, and this number is only 0.00000001 away from
    // 1, so it rounds up.
    InputBindings rounded = InputBindings::FromJson(Json::parse(R"({"gamepadDeadZone": 0.99999999})"), problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_FLOAT_EQ(rounded.deadZone, 0.15f);
}

class ConfigFiles : public ScratchFolders {};

TEST_F(ConfigFiles, FoldersFollowXdgAndFallBackToHomeWhenRelative) {
    EXPECT_EQ(ConfigFolder(), root / "config" / "citydrive");
    EXPECT_EQ(DataFolder(), root / "data" / "citydrive");
    EXPECT_EQ(InputBindings::DefaultPath(), root / "config" / "citydrive" / "input.json");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* home = std::getenv("HOME");
    // A path can't be made from a null pointer, so the test stops here if HOME is unset.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ConfigFolder(), fs::path(home) / ".config" / "citydrive");
}

// A first start is normal, so creating the file must log neither warnings nor errors.
TEST_F(ConfigFiles, AMissingBindingsFileIsWrittenWithTheDefaults) {
    const fs::path file = InputBindings::DefaultPath();
    engine::LogCapture log;
    InputBindings loaded = InputBindings::Load(file);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Json::parse(Read(file)), InputBindings().ToJson());
    EXPECT_EQ(loaded.keys[0].key, KeyCode::Space);

    // An edited file is what the next start reads.
    Json edited = Json::parse(Read(file));
    edited["actions"]["Handbrake"]["key"] = "H";
    Write(file, edited.dump());
    // The file is read, not written again: the edit is still there after loading.
    EXPECT_EQ(InputBindings::Load(file).keys[0].key, KeyCode::H);
    EXPECT_EQ(Json::parse(Read(file))["actions"]["Handbrake"]["key"], "H");
}

TEST_F(ConfigFiles, ADamagedFileIsKeptAsideLoggedAndReplacedByTheDefaults) {
    const fs::path file = InputBindings::DefaultPath();
    // Two kinds of damage: text that breaks off and can't be parsed, and valid JSON whose top
    // level is an array instead of an object.
    const char* damaged[] = {"{\"actions\": {\"Boost\": ", "[1, 2, 3]"};
    for (const char* text : damaged) {
        // Clears what the previous round moved aside, so the count of one below belongs to this
        // round.
        for (const fs::path& old : FilesStartingWith(file.parent_path(), "input.json.damaged-")) fs::remove(old);
        Write(file, text);
        engine::LogCapture log;
        InputBindings loaded = InputBindings::Load(file);
        EXPECT_EQ(loaded.keys[1].key, KeyCode::F) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << text;
        auto aside = FilesStartingWith(file.parent_path(), "input.json.damaged-");
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(Read(aside[0]), text);
        // The log has to name the copy, or the user could not find the old settings again.
        EXPECT_TRUE(log.Contains(aside[0].string()));
        EXPECT_EQ(Json::parse(Read(file)), InputBindings().ToJson());
    }
}

// Covers both ways a load can fail: contents that can't be used, and paths that can't be read at
// all. Either way there is one error and a full set of default bindings, but only the first kind
// may be moved and replaced.
TEST_F(ConfigFiles, HostileFilesAreErrorsNamingTheFileAndTheDefaultsAreUsed) {
    const fs::path file = InputBindings::DefaultPath();
    struct Case {
        const char* what;
        std::string text;
        hostile::Maker make;  // instead of the text
        // A piece of the error text that must be present, so that the log tells the cases apart.
        const char* reason;
        bool keptAside;  // a damaged text is moved aside; a path that can't be read is left alone
    };
    const Case cases[] = {
        {"nested deep in a binding", R"({"actions": {"Boost": {"gamepad": )" + hostile::NestedArrays(60000) + "}}}",
         nullptr, "actions.Boost.gamepad[0][0]", true},
        {"a number too large", R"({"gamepadDeadZone": 1e999})", nullptr, "is too large", true},
        {"a folder", "", hostile::Folder, "a folder, not a file", false},
        {"a pipe", "", hostile::Pipe, "not a regular file", false},
        {"a read error", "", hostile::ReadError, "could not be read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder goes, because the last case may have left a pipe, a folder or a file
        // moved aside under the same names.
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        if (c.make)
            c.make(file);
        else
            Write(file, c.text);
        engine::LogCapture log;
        InputBindings loaded;
        // A default-constructed object already holds the right answer. Emptied first, it can only
        // pass if Load really returned the defaults.
        loaded.keys.clear();
        // Opening a pipe that nobody writes to normally blocks, which would hang the program at
        // start, so the load also has to return promptly.
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { loaded = InputBindings::Load(file); }));
        ASSERT_EQ(loaded.keys.size(), InputBindings().keys.size());
        EXPECT_EQ(loaded.keys[1].key, KeyCode::F);
        EXPECT_EQ(loaded.keys[1].control, GamepadControl::X);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        std::string line;
        for (const engine::LogEntry& entry : log.Entries())
            if (entry.level == engine::LogLevel::Error) line = entry.text;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(FilesStartingWith(file.parent_path(), "input.json.damaged-").size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_TRUE(Json::parse(Read(file)) == InputBindings().ToJson()) << "the defaults are written";
        } else {
            std::error_code ec;
            // symlink_status looks at the entry itself and doesn't follow a link, so a link counts
            // as a link whatever it points to.
            EXPECT_NE(fs::symlink_status(file, ec).type(), fs::file_type::regular) << "left in place";
        }
    }
}

// The two loads follow each other at once, so the names for damaged files must differ even when
// made within the same moment.
TEST_F(ConfigFiles, KeepingAsideNeverReplacesAnEarlierDamagedFile) {
    const fs::path file = root / "config" / "citydrive" / "desktop.json";
    Write(file, "first");
    // "first" isn't JSON, so loading moves it aside; the next Write then puts new damage at the
    // original path.
    DesktopSettings::Load(file);
    Write(file, "second");
    DesktopSettings::Load(file);
    auto aside = FilesStartingWith(file.parent_path(), "desktop.json.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts{Read(aside[0]), Read(aside[1])};
    // The order of the file names says nothing certain about which came first, so the contents are
    // sorted before comparing.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ConfigFiles, DesktopSettingsPauseOnFocusLossByDefaultAndTakeTheFilesChoice) {
    const fs::path file = DesktopSettings::DefaultPath();
    EXPECT_TRUE(DesktopSettings::Load(file).pauseOnFocusLoss);
    // Compared as parsed JSON, so the layout of the file and the order of its members don't
    // matter.
    EXPECT_EQ(Json::parse(Read(file)), Json::parse(R"({"pauseOnFocusLoss": true, "debugOverlay": false})"));
    Write(file, R"({"pauseOnFocusLoss": false})");
    EXPECT_FALSE(DesktopSettings::Load(file).pauseOnFocusLoss);
    Write(file, R"({"pauseOnFocusLoss": "no"})");
    engine::LogCapture log;
    // A string where a boolean belongs is not converted: the default, true, stays and a warning is
    // logged, not an error as for a damaged file.
    EXPECT_TRUE(DesktopSettings::Load(file).pauseOnFocusLoss);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace desktoptest
