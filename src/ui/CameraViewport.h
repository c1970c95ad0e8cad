#pragma once
// Keeps a camera drawing into a HUD widget's rectangle of the screen, so a picture-in-picture view (the radar)
// stays inside the frame the HUD draws around it whatever the screen's size and shape. While the widget is inactive
// the camera is switched off.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Camera;
class Widget;
}  // namespace engine

namespace citydrive {

class CameraViewport : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Widget> area;

    void LateUpdate() override;
};

}  // namespace citydrive
