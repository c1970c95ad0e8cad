#pragma once
// The city's HUD on a 1280x720 landscape canvas: money, karma, the driver's food and sleep meters, the radar, the
// camera button, the dashboard widgets the player car's components take over, and the light and indicator buttons
// of the input hub (MobileController, on the canvas).
#include "platform/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Label;
class ProgressBar;
class Widget;
}  // namespace engine

namespace citydrive {

class BusController;
class Rider_Parameters;
class Rider_Parameters_Events;
class StartGenerate;

struct CityHud {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Label> money;
    engine::Ref<engine::ProgressBar> karma;
    engine::Ref<engine::ProgressBar> hunger, sleep;
    engine::Ref<engine::Button> cameraButton;
    engine::Ref<engine::Widget> radarView;  // the radar camera draws inside it
    engine::Ref<BusController> jobHud;
    engine::Ref<engine::GameObject> barrier;  // behind the job windows, shared by them
};

// Builds "Canvas" with every widget, hands the dashboard widgets to `rig`, binds the camera button to its
// ChangeCamera(false) and gives it the radar camera, which draws inside the radar's frame.
CityHud BuildCityHud(StartGenerate& rig);

// Gives the driver's meters their bars on the HUD and the shared barrier, builds their windows and overlays over
// the rest of the canvas, and hands the job HUD's sleep and hunger refills to the effects.
void HandNeedsHud(const CityHud& hud, Rider_Parameters& meters, Rider_Parameters_Events& effects);

}  // namespace citydrive
