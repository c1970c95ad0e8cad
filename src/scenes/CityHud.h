#pragma once
// The city's HUD on a 1280x720 landscape canvas: money, karma, the camera button and the dashboard widgets the
// player car's components take over.
#include "platform/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Label;
class ProgressBar;
}  // namespace engine

namespace citydrive {

class StartGenerate;

struct CityHud {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Label> money;
    engine::Ref<engine::ProgressBar> karma;
    engine::Ref<engine::Button> cameraButton;
};

// Builds "Canvas" with every widget, hands the dashboard widgets to `rig` and binds the camera button to its
// ChangeCamera(false).
CityHud BuildCityHud(StartGenerate& rig);

}  // namespace citydrive
