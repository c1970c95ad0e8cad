#pragma once
// The script runner's UI commands and widget expressions, kept apart so the rest of the runner does not depend
// on the widget kit. Every function throws ScriptError when the target is missing or cannot be used.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"

namespace citydrive {

struct ScriptUi {
    // Presses and releases the active, visible Button whose object name, object path or bound method name is
    // `target` (with `arg`, the binding whose argument reads as it), as a pointer would, one frame each.
    static void Click(engine::Engine& engine, std::string_view target, const std::optional<std::string>& arg);
    // Pointer down on the button's centre and kept there; Release lets it go. One frame each.
    static void Hold(engine::Engine& engine, std::string_view target);
    static void Release(engine::Engine& engine, std::string_view target);
    // Drags the slider from the point of its current value to the point of `value`, a frame per move.
    static void Slide(engine::Engine& engine, std::string_view target, float value);
    // label.PATH.text, sprite.PATH.fill|alpha, slider.PATH.value, bar.PATH.value on the object found.
    static engine::Value WidgetProperty(engine::GameObject& object, std::string_view kind, std::string_view property);
};

}  // namespace citydrive
