#pragma once
// The game's own scene builders: the splash (0) and the city (3): its static world, controllers, rig and HUD.
#include <filesystem>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace citydrive {

inline constexpr int SplashSceneIndex = 0;
inline constexpr int MainMenuSceneIndex = 1;
inline constexpr int CitySceneIndex = 3;
inline constexpr float SplashSeconds = 3.0f;
inline constexpr const char* StudioName = "Northlight Games";

struct ScenePaths {
    std::filesystem::path dataFolder;    // holds city.json, the catalogs and the localisation file
    std::filesystem::path navMeshCache;  // the city's navigation mesh, rebuilt when stale
};

// Shows the studio name for SplashSeconds of scaled time, then loads the main menu.
class PresentsWindow : public engine::Component {
public:
    float elapsed = 0.0f;

    // The in-game menu comes back here at time scale 0, so the splash restores it.
    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<PresentsWindow>& c);

private:
    bool leaving = false;
};

// Registers scenes 0 and 3 with their builders; the paths are read each time the city is built.
void RegisterGameScenes(const ScenePaths& paths);

void BuildSplashScene();
void BuildCityScene(const ScenePaths& paths);

}  // namespace citydrive
