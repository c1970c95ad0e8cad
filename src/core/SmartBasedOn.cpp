/*
 * Chooses the target widget's aspect mode from the screen's shape at start and on each update, so
 * a turned screen is followed.
 */
#include "core/SmartBasedOn.h"

#include "platform/input/Input.h"
#include "platform/ui/Widget.h"

namespace citydrive {

void SmartBasedOn::Start() { Apply(); }

void SmartBasedOn::Update() { Apply(); }

void SmartBasedOn::Apply() {
    engine::Widget* widget = targetWidget.get();
    if (!widget) return;
    // A square screen counts as portrait.
    const auto wanted = engine::Screen::width() > engine::Screen::height() ? engine::AspectMode::HeightControlsWidth
                                                                           : engine::AspectMode::None;
    if (widget->aspectMode != wanted) widget->aspectMode = wanted;
}

}  // namespace citydrive
