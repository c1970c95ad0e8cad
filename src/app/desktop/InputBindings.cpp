/*
 * Turns gamepad readings into driving axes and held keys, and reads and writes the bindings that
 * say which control does what. Load hands the defaults' JSON to ReadConfigFile and passes the
 * result to FromJson, which overlays it on a default InputBindings and collects complaints instead
 * of failing. ToJson writes the same action names that FromJson looks up, so a saved file reads
 * back. Evaluate then applies the bindings to one frame's reading, which must already have been
 * through the dead zone.
 */
#include "app/desktop/InputBindings.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ConfigFile.h"
#include "platform/core/Log.h"
#include "platform/text/Format.h"

namespace citydrive::desktop {

namespace {

// Indexed by the enum's value in both directions, so the order must match GamepadControl exactly.
// A list with too few names still compiles and leaves empty ones at the end.
constexpr std::array<std::string_view, GamepadControlCount> kControlNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
    "LeftTrigger", "RightTrigger", "LeftStickX", "LeftStickY", "RightStickX", "RightStickY",
};

// Readings must be strictly above this, so a stick pushed in its negative direction holds no key.
constexpr float kHeldThreshold = 0.5f;

// Ties an action name in the file to the member it sets, so that ToJson and FromJson share one
// table.
struct AxisEntry {
    const char* name;
    GamepadControl InputBindings::*control;
};
constexpr AxisEntry kAxes[] = {
    {"Gas", &InputBindings::gas},
    {"Brake", &InputBindings::brake},
    {"Steering", &InputBindings::steering},
};

// The index is not checked: `control` must be a real enumerator, as the defaults and
// ParseControlName give.
float Read(const GamepadReading& reading, GamepadControl control) { return reading[size_t(control)]; }

// A value from the file as JSON text for a warning, cut short, since the file may hold a huge one.
std::string Shown(const nlohmann::json& value) {
    constexpr size_t kShown = 40;
    // The replace handler matters: by default dump throws on invalid UTF-8, and a warning must not
    // end the load.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

}  // namespace

std::string_view ControlName(GamepadControl control) {
    const auto index = size_t(control);
    // A value outside the enum gives an empty name instead of reading past the table.
    return index < kControlNames.size() ? kControlNames[index] : std::string_view();
}

std::optional<GamepadControl> ParseControlName(std::string_view name) {
    const std::string wanted = engine::ToLowerAscii(name);
    for (size_t i = 0; i < kControlNames.size(); ++i)
        if (engine::ToLowerAscii(kControlNames[i]) == wanted) return GamepadControl(i);
    return std::nullopt;
}

float ApplyDeadZone(float value, float deadZone) {
    // NaN and infinities count as rest, so a bad reading can't reach the axes.
    if (!std::isfinite(value)) return 0.0f;
    const float magnitude = std::min(std::fabs(value), 1.0f);
    if (magnitude <= deadZone || deadZone >= 1.0f) return 0.0f;
    // With a dead zone of 0.15, a reading of -0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and
    // copysign makes it -0.5. Subtracting first avoids a jump at the zone's edge.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

nlohmann::json InputBindings::ToJson() const {
    nlohmann::json actions = nlohmann::json::object();
    for (const AxisEntry& axis : kAxes) actions[axis.name] = {{"gamepad", ControlName(this->*axis.control)}};
    for (const KeyAction& action : keys)
        actions[action.name] = {{"key", engine::KeyName(action.key)}, {"gamepad", ControlName(action.control)}};
    // Through the float's shortest text, so the file says 0.15 and not the double nearest to the float.
    const double zone = engine::ParseDoubleInvariant(engine::ToInvariant(deadZone)).value_or(0.15);
    return {{"actions", actions}, {"gamepadDeadZone", zone}};
}

InputBindings InputBindings::FromJson(const nlohmann::json& json, std::vector<std::string>& problems) {
    InputBindings out;
    if (!json.is_object()) {
        problems.push_back("the bindings are not a JSON object");
        return out;
    }
    if (auto zone = json.find("gamepadDeadZone"); zone != json.end()) {
        // Checked as the float it is kept as: 0.99999999 is below 1 as a double but rounds to 1, which would make
        // every stick read 0 and the saved file refuse to load.
        const float value = zone->is_number() ? zone->get<float>() : -1.0f;
        if (value >= 0.0f && value < 1.0f)
            out.deadZone = value;
        else
            problems.push_back("gamepadDeadZone must be a number from 0 up to 1");
    }
    auto actions = json.find("actions");
    // A file without actions is no problem: the dead zone read above is kept and the controls stay
    // at their defaults.
    if (actions == json.end()) return out;
    if (!actions->is_object()) {
        problems.push_back("actions must be an object of action names");
        return out;
    }
    // A missing "gamepad" gives nothing silently, while a non-string or an unknown name also adds
    // a problem. Either way the caller leaves the default in place.
    auto controlOf = [&](const std::string& action, const nlohmann::json& entry) -> std::optional<GamepadControl> {
        auto field = entry.find("gamepad");
        if (field == entry.end()) return std::nullopt;
        if (field->is_string())
            if (auto control = ParseControlName(field->get<std::string>())) return control;
        problems.push_back(action + ": unknown gamepad control " + Shown(*field));
        return std::nullopt;
    };
    for (const auto& item : actions->items()) {
        // Named references, not a structured binding: the lambdas below capture the name.
        const std::string& name = item.key();
        const nlohmann::json& entry = item.value();
        if (!entry.is_object()) {
            problems.push_back(name + ": expected an object with \"key\" and \"gamepad\"");
            continue;
        }
        auto axis =
            std::find_if(std::begin(kAxes), std::end(kAxes), [&](const AxisEntry& a) { return name == a.name; });
        // Axes are matched before key actions. A stray "key" is reported, but the entry's gamepad
        // control still counts.
        if (axis != std::end(kAxes)) {
            if (entry.contains("key")) problems.push_back(name + " is an axis and takes no key");
            if (auto control = controlOf(name, entry)) out.*(axis->control) = *control;
            continue;
        }
        // Only actions already among the defaults can be rebound, and their names, unlike control
        // names, are matched with case.
        auto action =
            std::find_if(out.keys.begin(), out.keys.end(), [&](const KeyAction& a) { return a.name == name; });
        if (action == out.keys.end()) {
            problems.push_back("unknown action " + name);
            continue;
        }
        // Key and control are taken independently, so a bad key doesn't discard a good control in
        // the same entry.
        if (auto key = entry.find("key"); key != entry.end()) {
            std::optional<engine::KeyCode> code;
            if (key->is_string()) code = engine::ParseKeyName(key->get<std::string>());
            if (code)
                action->key = *code;
            else
                problems.push_back(name + ": unknown key " + Shown(*key));
        }
        if (auto control = controlOf(name, entry)) action->control = *control;
    }
    return out;
}

std::filesystem::path InputBindings::DefaultPath() { return ConfigFolder() / "input.json"; }

InputBindings InputBindings::Load(const std::filesystem::path& file) {
    // The defaults go in as JSON because they are what a missing file is written with.
    ConfigRead read = ReadConfigFile(file, InputBindings().ToJson());
    std::vector<std::string> problems;
    InputBindings bindings = FromJson(read.value, problems);
    for (const std::string& problem : problems)
        engine::Debug::LogWarning("Input bindings " + file.string() + ": " + problem + "; the default is used");
    return bindings;
}

GamepadIntent Evaluate(const InputBindings& bindings, const GamepadReading& reading) {
    GamepadIntent intent;
    // Negative readings are cut to 0, otherwise a stick pulled back on gas would act as brake.
    const float gas = std::max(0.0f, Read(reading, bindings.gas));
    const float brake = std::max(0.0f, Read(reading, bindings.brake));
    const float steering = Read(reading, bindings.steering);
    // Both axes are set together: steering alone also sets vertical to 0. Gas and brake both at 1
    // give a set 0, not an unset value, while gas 0.8 with brake 0.3 gives 0.5.
    if (gas > 0.0f || brake > 0.0f || steering != 0.0f) {
        intent.vertical = std::clamp(gas - brake, -1.0f, 1.0f);
        intent.horizontal = std::clamp(steering, -1.0f, 1.0f);
    }
    // Two actions may share a key, and the search keeps it from being listed twice.
    for (const KeyAction& action : bindings.keys)
        if (Read(reading, action.control) > kHeldThreshold &&
            std::find(intent.heldKeys.begin(), intent.heldKeys.end(), action.key) == intent.heldKeys.end())
            intent.heldKeys.push_back(action.key);
    return intent;
}

}  // namespace citydrive::desktop
