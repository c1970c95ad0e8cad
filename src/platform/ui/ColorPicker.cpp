/*
 * Maps pointer positions on the picker to colours and back, and reports changes. Presses, drags,
 * text and property writes all end in Set, which drops a colour equal to the current one.
 */
#include "platform/ui/ColorPicker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Track.h"

namespace engine {

void ColorPicker::Set(const Color& c, bool notify) {
    // Exact comparison: Color's == tolerates differences a picker must still report.
    if (c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a) return;
    color = c;
    // The new colour is stored first, so a listener that reads the picker already sees it.
    if (notify) onColorChanged.Invoke(color);
}

Color ColorPicker::ColorAt(Vector2 screenPoint) const {
    const Rect r = ScreenRect();
    Color picked = Color::HSVToRGB(track::Fraction(screenPoint.x, r.x, r.width), 1.0f,
                                   track::Fraction(screenPoint.y, r.y, r.height));
    // Hue, saturation and brightness carry no alpha, so the current one is put back.
    picked.a = color.a;
    return picked;
}

Vector2 ColorPicker::ScreenPointForColor(const Color& c) const {
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Color::RGBToHSV(c, h, s, v);
    // Saturation is ignored, so pressing the returned point gives a fully saturated colour, not
    // necessarily the one passed in.
    const Rect r = ScreenRect();
    return {track::Coordinate(h, r.x, r.width), track::Coordinate(v, r.y, r.height)};
}

void ColorPicker::OnPointerDown(const PointerEvent& e) {
    // The base handles the press first, since the next line asks whether this pointer holds the
    // picker.
    Selectable::OnPointerDown(e);
    if (IsPressedBy(e.pointerId)) SetColor(ColorAt(e.position));
}

void ColorPicker::OnDrag(const PointerEvent& e) {
    if (IsPressedBy(e.pointerId)) SetColor(ColorAt(e.position));
}

void ColorPicker::SetColorFromText(const std::string& text) {
    if (std::optional<Value> c = ConvertTo(Value(text), ValueKind::Color))
        SetColor(std::get<Color>(*c));
    else
        Debug::LogError("ColorPicker '" + name() + "': '" + text + "' is not a colour");
}

void ColorPicker::Reflect(ClassBuilder<ColorPicker>& c) {
    // Bindings that call "SetColor" by name reach the text version.
    c.Inherit<Selectable>()
        .Property<Color>(
            "color", [](ColorPicker& p) { return p.color; }, [](ColorPicker& p, Color v) { p.SetColor(v); })
        .Method("SetColor", &ColorPicker::SetColorFromText);
}

}  // namespace engine
