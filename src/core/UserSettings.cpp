/*
 * Holds the player's sound, music, camera and control choices in static fields and writes each
 * change straight to the preferences. ReadPrefs loads only the two sound switches, so the camera
 * and control type begin every run at their defaults. The setters store a value and do nothing
 * more: applying it to the camera or the controls is the caller's work. Names and cycles are table
 * lookups that share one index check.
 */
#include "core/UserSettings.h"

#include <string>

#include "core/SavedKeys.h"
#include "platform/core/Registry.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {
namespace {

// The order must follow the enumerator values, since CameraName and ParseCameraName both treat a
// position here as the type: "Top" stands at 3 because CameraType::Top is 3.
constexpr std::array<const char*, 7> CameraNames = {"Back", "Back2", "Back3", "Top", "Inside", "Front", "Salon"};
constexpr std::array<const char*, 3> ControlTypeNames = {"Arrows", "Rudder", "Tilt"};

// Position of an enumerator in its table; a value outside the enumeration (a cast from bad data) reads as the first.
template <class E, std::size_t N>
std::size_t IndexOf(E value) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // seven entries, 6 stays 6, while 7 and -1 both give 0.
    const int index = static_cast<int>(value);
    return index >= 0 && static_cast<std::size_t>(index) < N ? static_cast<std::size_t>(index) : 0;
}

}  // namespace

// An absent key reads as 1, so a fresh install starts with both switches on.
void UserSettings::ReadPrefs() {
    soundEnabled = IntToBool(engine::PlayerPrefs::GetInt(keys::Sound, 1));
    musicEnabled = IntToBool(engine::PlayerPrefs::GetInt(keys::Music, 1));
}

void UserSettings::SetSoundEnabled(bool value) {
    soundEnabled = value;
    engine::PlayerPrefs::SetInt(keys::Sound, BoolToInt(value));
}

void UserSettings::SetMusicEnabled(bool value) {
    musicEnabled = value;
    engine::PlayerPrefs::SetInt(keys::Music, BoolToInt(value));
}

void UserSettings::SetCamera(CameraType value) {
    camera = value;
    engine::PlayerPrefs::SetInt(keys::Camera, static_cast<int>(value));
}

// Only looks the type up; the caller passes it to SetCamera. From Back the cycle runs Back2,
// Back3, Inside, Front, Top, Salon and returns to Back.
CameraType UserSettings::GetNextCameraType() { return nextCam[IndexOf<CameraType, nextCam.size()>(camera)]; }

void UserSettings::SetControlType(TypeControl value) {
    controlType = value;
    engine::PlayerPrefs::SetInt(keys::ControlType, static_cast<int>(value));
}

TypeControl UserSettings::GetNextControlType() {
    return nextType[IndexOf<TypeControl, nextType.size()>(controlType)];
}

const char* UserSettings::CameraName(CameraType type) {
    return CameraNames[IndexOf<CameraType, CameraNames.size()>(type)];
}

// The match is exact and case-sensitive: "Back2" gives index 1, "back2" gives none.
std::optional<CameraType> UserSettings::ParseCameraName(std::string_view name) {
    for (std::size_t i = 0; i < CameraNames.size(); ++i)
        if (name == CameraNames[i]) return static_cast<CameraType>(i);
    return std::nullopt;
}

const char* UserSettings::ControlTypeName(TypeControl type) {
    return ControlTypeNames[IndexOf<TypeControl, ControlTypeNames.size()>(type)];
}

std::optional<TypeControl> UserSettings::ParseControlTypeName(std::string_view name) {
    for (std::size_t i = 0; i < ControlTypeNames.size(); ++i)
        if (name == ControlTypeNames[i]) return static_cast<TypeControl>(i);
    return std::nullopt;
}

void UserSettings::Reflect(engine::ClassBuilder<UserSettings>& c) {
    // Writes go through the setters so a script changes what the player's button would, saving included; an
    // unknown name changes nothing.
    c.StaticProperty<bool>("soundEnabled", [] { return soundEnabled; }, [](bool v) { SetSoundEnabled(v); })
        .StaticProperty<bool>("musicEnabled", [] { return musicEnabled; }, [](bool v) { SetMusicEnabled(v); })
        .StaticProperty<std::string>(
            "camera", [] { return std::string(CameraName(camera)); },
            [](std::string name) {
                if (std::optional<CameraType> type = ParseCameraName(name)) SetCamera(*type);
            })
        .StaticProperty<std::string>(
            "controlType", [] { return std::string(ControlTypeName(controlType)); },
            [](std::string name) {
                if (std::optional<TypeControl> type = ParseControlTypeName(name)) SetControlType(*type);
            })
        .StaticMethod("ReadPrefs", &UserSettings::ReadPrefs);
}

}  // namespace citydrive
