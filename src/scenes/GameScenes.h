#pragma once
// The game's own scene builders: the splash (0), the main menu (1) and the garage (2) with their static worlds
// and holders, and the city (3): its static world, controllers, rig and HUD.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Registry.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/text/Language.h"

namespace engine {
class GameObject;
class Label;
class TextureWidget;
class Transform;
}  // namespace engine

namespace citydrive {

struct Catalogs;
struct CarVariant;
class Infos;
class LocalizationLanguage;
class MoneyLabelControl;

inline constexpr int SplashSceneIndex = 0;
inline constexpr int MainMenuSceneIndex = 1;
inline constexpr int GarageSceneIndex = 2;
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

// The menu's camera: circles its target at a steady pace, looking at a point above it.
class MenuCameraOrbit : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float radius = 7.5f;
    float height = 2.8f;
    float lookHeight = 0.9f;
    float degreesPerSecond = 6.0f;
    float angle = 0.0f;  // degrees about the target, 0 on its +z side

    void Start() override { Place(); }
    // After everything else moved, so the view never lags a frame behind.
    void LateUpdate() override;
    void Place();

    static void Reflect(engine::ClassBuilder<MenuCameraOrbit>& c);
};

// Boxes gathered by look and drawn as one combined mesh per look: the static set of a small scene.
class StaticBoxes {
public:
    explicit StaticBoxes(engine::Transform& root);

    // A box in the look of that name; the first box of a look sets its colour, shading and whether it is solid.
    void Add(const std::string& look, engine::Color color, const engine::Vector3& center, const engine::Vector3& size,
             float yaw = 0.0f, engine::ShaderKind kind = engine::ShaderKind::Lit, bool solid = false);
    // One object per look under the root, named after the look, with a static collider for the solid ones.
    void Emit();

private:
    struct Look {
        engine::MaterialPtr material;
        bool solid = false;
        std::vector<engine::CombineInstance> pieces;
    };
    engine::Transform& root;
    engine::MeshPtr unitBox;
    std::map<std::string, Look> looks;
};

// The holders the menu and the garage share: the catalogs (kept across scenes), the language with its text, and
// the money display on a small canvas label in the top-right corner. What cannot be loaded is logged under
// `sceneName` and the holder stays in place without it.
struct SceneHolders {
    engine::Ref<Infos> infos;
    engine::Ref<LocalizationLanguage> language;
    engine::Ref<MoneyLabelControl> money;
    engine::Ref<engine::GameObject> canvas;
};
SceneHolders BuildSceneHolders(const ScenePaths& paths, const std::string& sceneName);

// The first catalogue car whose saved state is "Use", or null.
const CarVariant* CarInUse(const Catalogs& catalogs);

// Turns a player car built from its template into a still model: its body kinematic, and the vehicle controller,
// wheels, fuel, damage, contact sensor, job points, guidance line and load bed switched off, so it neither drives,
// falls, burns fuel nor reacts to the keyboard. Its record and paint stay; its lamps go dark, but for the low
// beams when asked.
void MakeDisplayModel(engine::GameObject& car, bool lowBeams = false);
// The box around everything the object and its active children draw, in world space.
engine::Bounds DrawnBounds(const engine::GameObject& object);
// Raises or lowers the object so the lowest thing it draws touches the height `surfaceY`.
void StandOn(engine::GameObject& object, float surfaceY);

// Registers scenes 0 to 3 with their builders; the paths are read each time a scene is built.
void RegisterGameScenes(const ScenePaths& paths);

void BuildSplashScene();
// A dusk street corner with the player's car parked at the kerb and the camera circling it.
void BuildMenuScene(const ScenePaths& paths);
// The garage hall with the turning podium, one display place per catalogue car and the car in use on it.
void BuildGarageScene(const ScenePaths& paths);
void BuildCityScene(const ScenePaths& paths);

}  // namespace citydrive
