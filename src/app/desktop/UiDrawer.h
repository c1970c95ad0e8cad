#pragma once
// Draws the widget kit's retained state with ImGui draw lists: every visible widget, bottom-up, as the kit's
// screen rectangles say. No image assets exist, so sprites and textures show as their colour.
struct ImDrawList;

namespace engine {
class UiEvents;
class Widget;
}  // namespace engine

namespace citydrive::desktop {

class FontSet;

class UiDrawer {
public:
    // `screenHeight` in pixels of the kit's screen; `pixelsPerPoint` is the drawable's pixels per window unit.
    UiDrawer(ImDrawList& list, const FontSet& fonts, float screenHeight, float pixelsPerPoint);

    void DrawAll(const engine::UiEvents& ui);
    void Draw(const engine::Widget& widget);

private:
    struct Impl;
    ImDrawList& list;
    const FontSet& fonts;
    float screenHeight;
    float pixelsPerPoint;
};

}  // namespace citydrive::desktop
