#pragma once
// The player's sound and music switches and the current camera type, with the camera and control cycles.
#include <array>
#include <optional>
#include <string_view>

namespace engine {
template <class T>
class ClassBuilder;
}

namespace citydrive {

enum class TypeControl : int { Arrows = 0, Rudder = 1, Tilt = 2 };
enum class CameraType : int { Back = 0, Back2 = 1, Back3 = 2, Top = 3, Inside = 4, Front = 5, Salon = 6 };

struct UserSettings {
    static inline bool soundEnabled = false;  // off until ReadPrefs, so a city loaded directly is silent
    static inline bool musicEnabled = false;
    static inline TypeControl controlType = TypeControl::Arrows;
    static constexpr std::array<TypeControl, 3> nextType = {TypeControl::Rudder, TypeControl::Tilt,
                                                            TypeControl::Arrows};
    static inline CameraType camera = CameraType::Back;
    // Indexed by the current type; the cycle it makes is not the numeric order.
    static constexpr std::array<CameraType, 7> nextCam = {CameraType::Back2, CameraType::Back3, CameraType::Inside,
                                                          CameraType::Salon, CameraType::Front, CameraType::Top,
                                                          CameraType::Back};

    static void ReadPrefs();
    static bool SoundEnabled() { return soundEnabled; }
    static bool MusicEnabled() { return musicEnabled; }
    static void SetSoundEnabled(bool value);
    static void SetMusicEnabled(bool value);
    static bool IntToBool(int value) { return value > 0; }
    static int BoolToInt(bool value) { return value ? 1 : 0; }

    static CameraType Camera() { return camera; }
    // Sets the type and saves it as "camera" (nothing reads it back).
    static void SetCamera(CameraType value);
    static CameraType GetNextCameraType();
    static TypeControl ControlType() { return controlType; }
    // Sets the type and saves it as "controlType" (nothing reads it back; the on-screen layout has its own key).
    static void SetControlType(TypeControl value);
    static TypeControl GetNextControlType();

    // Names for logs and scripts: "Back", "Back2", ...
    static const char* CameraName(CameraType type);
    // The type of that name; none for an unknown one.
    static std::optional<CameraType> ParseCameraName(std::string_view name);
    // "Arrows", "Rudder", "Tilt".
    static const char* ControlTypeName(TypeControl type);
    static std::optional<TypeControl> ParseControlTypeName(std::string_view name);

    // Not a component: everything is registered as static fields and methods.
    static void Reflect(engine::ClassBuilder<UserSettings>& c);
};

}  // namespace citydrive
