#pragma once
// Shapes of the widget kit's drawing, free of any drawing library: sprite fills as polygons, text block
// placement, and the step from the kit's screen space (pixels, origin bottom-left, y up) to the window's.
#include <vector>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace citydrive::desktop {

using Polygon = std::vector<engine::Vector2>;

// The filled part of a sprite in its unit square (0..1 on both axes, y up) as convex polygons, counter-clockwise.
// Linear fills start at the left (origin 0) or right (1), bottom (0) or top (1) edge. Radial fills sweep
// fillAmount of their full angle about a corner (Radial90: 0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right), an edge's centre (Radial180: 0 bottom, 1 left, 2 top, 3 right) or the centre, starting at an
// edge (Radial360: 0 bottom, 1 right, 2 top, 3 left). FillMethod::None or a full amount give the whole square.
std::vector<Polygon> FillPolygons(engine::FillMethod method, int origin, bool clockwise, float amount);

// A point of the unit square placed in `rect` and turned `degrees` counter-clockwise about the pivot.
engine::Vector2 PlaceInRect(engine::Vector2 unit, const engine::Rect& rect, engine::Vector2 pivot, float degrees);

// Where a block of text `size` big starts inside `rect` for the alignment: its top-left corner, y up.
engine::Vector2 TextBlockTopLeft(const engine::Rect& rect, engine::Vector2 size, engine::TextAnchor alignment);
// Where one line `width` wide starts across a block placed in `rect`, for the alignment's horizontal part.
float TextLineLeft(const engine::Rect& rect, float width, engine::TextAnchor alignment);

// The kit's screen point in window coordinates (origin top-left, y down), the window being `screenHeight` pixels
// high and showing `pixelsPerPoint` pixels per coordinate unit.
engine::Vector2 ToWindow(engine::Vector2 screen, float screenHeight, float pixelsPerPoint);

// Area of a simple polygon (positive when counter-clockwise).
float PolygonArea(const Polygon& polygon);

}  // namespace citydrive::desktop
