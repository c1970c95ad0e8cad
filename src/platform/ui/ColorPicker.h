#pragma once
// Picks a colour: its value is the widget's own `color`, so the renderer can show the choice on the picker.
// Pressing or dragging over it picks full saturation, hue from x (0 at the left, 1 at the right) and brightness
// from y (0 at the bottom, 1 at the top), keeping the alpha the colour had.
#include <string>

#include "platform/ui/Selectable.h"

namespace engine {

class ColorPicker : public Selectable {
public:
    // Fires whenever the colour actually changes, from code as from the pointer.
    Listeners<Color> onColorChanged;

    void SetColor(const Color& c) { Set(c, true); }
    void SetColorWithoutNotify(const Color& c) { Set(c, false); }

    // What a press at that screen point picks, and where to press for a colour's hue and brightness.
    Color ColorAt(Vector2 screenPoint) const;
    Vector2 ScreenPointForColor(const Color& c) const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    static void Reflect(ClassBuilder<ColorPicker>& c);

private:
    void Set(const Color& c, bool notify);
    // "#RRGGBB", "#RRGGBBAA" or "r g b [a]", for bindings and scripts; anything else logs an error.
    void SetColorFromText(const std::string& text);
};

}  // namespace engine
