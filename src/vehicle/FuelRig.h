#pragma once
// Where fuel and service join the game: the fuel component on a player car, the dashboard widgets it drives, the
// city's filling and repair points, and the one-time body reset.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/render/Mesh.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace citydrive {

class GasolineControl;
class RaschodnikiControl;

// Adds the fuel component to a freshly built player car template root: the "Body" mesh is the deformable body
// (its current shape, copied, is the intact one) and two smoke emitters sit over the bonnet. A car without a
// "Body" mesh still burns fuel and is charged, with a warning; its body shape is then neither saved nor restored.
GasolineControl* AttachFuelToPlayerCar(engine::GameObject& car, const std::string& key);

// The fuel dashboard widgets, named as the city start hands them to the car.
struct FuelHud {
    engine::Ref<engine::Sprite> sprite_gasoline;  // fuel lamp
    engine::Ref<engine::Transform> benzArrow;     // fuel needle
    engine::Ref<engine::GameObject> sprShtrafi;   // charge pop-up (hidden while idle)
    engine::Ref<engine::Sprite> uisprShtrafi;
    engine::Ref<engine::Label> labTypeShtraf;
    engine::Ref<engine::Label> labShtrafValue;
    engine::Ref<engine::GameObject> alarmIcon;  // damage alarm (hidden while intact)
};

// Builds the fuel gauge with its lamp and the damage alarm in the top-right corner and the charge pop-up at the
// top centre, under a canvas root laid out for 1280x720. The pop-up is its own widget, apart from the fines
// banner of the job HUD.
FuelHud BuildFuelHud(engine::Transform& hudRoot);

// Hands the widgets to a car's fuel component (what the city start does for the car it spawns).
void HandFuelHud(GasolineControl& fuel, const FuelHud& hud);

// Makes every object tagged "gasoline" a filling point and every one tagged "remont" a repair point, each with a
// marker to see it by; objects already set up are left alone. Returns how many points were set up.
int BuildServicePoints(engine::Engine& engine);

// The scene object that resets every car's saved body once (keys and bodies in the same order).
RaschodnikiControl* BuildBodyReset(std::vector<std::string> keys, std::vector<engine::MeshPtr> meshBodys);

}  // namespace citydrive
