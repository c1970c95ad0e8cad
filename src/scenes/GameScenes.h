#pragma once
// The game's own scene builders: the splash (0) and the city (3): its static world, controllers, rig and HUD.
#include <filesystem>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Registry.h"
#include "platform/text/Language.h"

namespace engine {
class Label;
class TextureWidget;
}  // namespace engine

namespace citydrive {

inline constexpr int SplashSceneIndex = 0;
inline constexpr int MainMenuSceneIndex = 1;
inline constexpr int CitySceneIndex = 3;
inline constexpr float SplashSeconds = 3.0f;
inline constexpr const char* StudioName = "Tarnhollow";

struct ScenePaths {
    std::filesystem::path dataFolder;    // holds city.json, the catalogs and the localisation file
    std::filesystem::path navMeshCache;  // the city's navigation mesh, rebuilt when stale
};

// The studio's splash: its name and "presents" in the device's language over a picture that fades out in the
// middle second, then the main menu.
class PresentsWindow : public engine::Component {
public:
    engine::Ref<engine::TextureWidget> sprPresent;
    engine::Ref<engine::Label> labNameCompany;
    engine::Ref<engine::Label> labPresents;
    float timerStart = SplashSeconds;
    bool flag = false;  // the menu load was asked for
    engine::SystemLanguage lang = engine::SystemLanguage::English;

    // The in-game menu comes back here at time scale 0, so the splash restores it.
    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<PresentsWindow>& c);
};

// Registers scenes 0 and 3 with their builders; the paths are read each time the city is built.
void RegisterGameScenes(const ScenePaths& paths);

void BuildSplashScene();
void BuildCityScene(const ScenePaths& paths);

}  // namespace citydrive
