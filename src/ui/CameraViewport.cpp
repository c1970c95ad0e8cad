#include "ui/CameraViewport.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widget.h"

namespace citydrive {

void CameraViewport::LateUpdate() {
    engine::Camera* view = camera.get();
    if (!view) return;
    const engine::Widget* frame = area.get();
    // The area itself is usually see-through, so it counts as shown while it is active.
    const bool shown = frame && frame->isActiveAndEnabled();
    if (view->enabled() != shown) view->SetEnabled(shown);
    if (!shown) return;
    const engine::Rect pixels = frame->ScreenRect();
    const float width = float(engine::Screen::width()), height = float(engine::Screen::height());
    if (width <= 0.0f || height <= 0.0f) return;
    view->rect = {pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height};
}

}  // namespace citydrive
