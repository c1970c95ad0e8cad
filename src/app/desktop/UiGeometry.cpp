/*
 * Turns a sprite's fill state into convex polygons inside the unit square, and works out where
 * those points and blocks of text land. FillPolygons answers linear fills with a plain rectangle
 * and sends radial ones through Pie, which cuts wedges to the square and drops the slivers.
 * PlaceInRect takes unit points into a pixel rectangle, and ToWindow flips screen points into
 * window coordinates. No state is kept between calls.
 */
#include "app/desktop/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace citydrive::desktop {

using engine::FillMethod;
using engine::Rect;
using engine::TextAnchor;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;

Polygon UnitRect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Sutherland-Hodgman against one edge of the unit square: keeps the side where inside(p) holds.
template <class Inside, class Cross>
Polygon ClipEdge(const Polygon& in, Inside inside, Cross cross) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector2 a = in[i], b = in[(i + 1) % in.size()];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out.push_back(a);
        // A crossing is computed just when the two ends lie on opposite sides, so the difference
        // that the cross function divides by can't be zero.
        if (aIn != bIn) out.push_back(cross(a, b));
    }
    return out;
}

Polygon ClipToUnitSquare(Polygon p) {
    auto atX = [](float x) {
        return [x](Vector2 a, Vector2 b) { return Vector2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    };
    auto atY = [](float y) {
        return [y](Vector2 a, Vector2 b) { return Vector2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    };
    p = ClipEdge(p, [](Vector2 v) { return v.x >= 0.0f; }, atX(0.0f));
    p = ClipEdge(p, [](Vector2 v) { return v.x <= 1.0f; }, atX(1.0f));
    p = ClipEdge(p, [](Vector2 v) { return v.y >= 0.0f; }, atY(0.0f));
    p = ClipEdge(p, [](Vector2 v) { return v.y <= 1.0f; }, atY(1.0f));
    return p;
}

// A pie about `centre` from `startDegrees` turning `sweepDegrees` (positive counter-clockwise), cut to the
// square. Its arc lies outside the square, so only the two radii and the square's edges show.
std::vector<Polygon> Pie(Vector2 centre, float startDegrees, float sweepDegrees) {
    std::vector<Polygon> out;
    // The straight chords between arc points 15 degrees apart still keep 2 * cos(7.5 degrees),
    // about 1.98, from the centre, while the farthest corner is at most sqrt(2), about 1.41, away.
    constexpr float radius = 2.0f;  // beyond the far corner from any centre used
    constexpr float arcStep = 15.0f;
    // A piece turns by about 90 degrees at most, which keeps it convex, also after the cut. The
    // small subtraction absorbs rounding: a sweep of 270 gives three pieces even when the float
    // lands a hair above it, and 200 gives three of about 66.7 degrees.
    const int pieces = std::max(1, int(std::ceil(std::fabs(sweepDegrees) / 90.0f - 1e-4f)));
    const float pieceSweep = sweepDegrees / float(pieces);
    for (int i = 0; i < pieces; ++i) {
        const float from = startDegrees + pieceSweep * float(i);
        const int steps = std::max(1, int(std::ceil(std::fabs(pieceSweep) / arcStep)));
        Polygon piece{centre};
        for (int s = 0; s <= steps; ++s) {
            const float angle = (from + pieceSweep * float(s) / float(steps)) * kPi / 180.0f;
            piece.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
        // A negative sweep lists its points clockwise. Without the reversal the area below would
        // be negative and the piece would be dropped.
        if (pieceSweep < 0.0f) std::reverse(piece.begin(), piece.end());
        piece = ClipToUnitSquare(std::move(piece));
        if (piece.size() >= 3 && PolygonArea(piece) > 1e-7f) out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace

float PolygonArea(const Polygon& polygon) {
    float twice = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

std::vector<Polygon> FillPolygons(FillMethod method, int origin, bool clockwise, float amount) {
    amount = engine::Mathf::Clamp01(std::isnan(amount) ? 0.0f : amount);
    // None is tested before the empty case, so an unfilled kind of sprite shows whole even at
    // amount 0. NaN has become 0 by now and gives no polygons for the other methods.
    if (method == FillMethod::None || amount >= 1.0f) return {UnitRect(0, 0, 1, 1)};
    if (amount <= 0.0f) return {};
    // Wraps any integer into 0..3, negatives included, so that it can index the tables below: -1
    // becomes 3 and 5 becomes 1.
    origin = ((origin % 4) + 4) % 4;
    // A sweep turns clockwise (on screen, y up) when it turns towards smaller angles.
    const float turn = clockwise ? -1.0f : 1.0f;
    switch (method) {
        case FillMethod::Horizontal:
            return {origin == 1 ? UnitRect(1.0f - amount, 0, 1, 1) : UnitRect(0, 0, amount, 1)};
        case FillMethod::Vertical:
            return {origin == 1 ? UnitRect(0, 1.0f - amount, 1, 1) : UnitRect(0, 0, 1, amount)};
        case FillMethod::Radial90: {
            static constexpr Vector2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float diagonals[] = {45.0f, -45.0f, 225.0f, 135.0f};
            // The start lies half the full angle before the diagonal. Origin 0 clockwise starts at
            // 45 + 45 = 90 degrees, along the left edge, and amount 0.5 stops at 45, on the
            // diagonal.
            return Pie(corners[origin], diagonals[origin] - turn * 45.0f, turn * 90.0f * amount);
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 edges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float inward[] = {90.0f, 0.0f, -90.0f, 180.0f};
            return Pie(edges[origin], inward[origin] - turn * 90.0f, turn * 180.0f * amount);
        }
        case FillMethod::Radial360: {
            static constexpr float starts[] = {-90.0f, 0.0f, 90.0f, 180.0f};
            return Pie({0.5f, 0.5f}, starts[origin], turn * 360.0f * amount);
        }
        case FillMethod::None: break;
    }
    return {UnitRect(0, 0, 1, 1)};
}

// Scales to pixels before turning, so a rectangle that isn't square keeps its shape. In a 100 x 50
// rectangle at the origin with a middle pivot, unit point (1, 0.5) is (100, 25), and 90 degrees
// take it to (50, 75).
Vector2 PlaceInRect(Vector2 unit, const Rect& rect, Vector2 pivot, float degrees) {
    const Vector2 point{rect.x + unit.x * rect.width, rect.y + unit.y * rect.height};
    if (degrees == 0.0f) return point;
    const Vector2 centre{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
    const float angle = degrees * kPi / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector2 d = point - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

namespace {
// Both helpers rely on TextAnchor counting row by row from the upper left, three to a row: value 5
// is row 1, column 2.
int Column(TextAnchor a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return int(a) / 3; }     // 0 upper, 1 middle, 2 lower
}  // namespace

float TextLineLeft(const Rect& rect, float width, TextAnchor alignment) {
    switch (Column(alignment)) {
        case 0: return rect.x;
        case 1: return rect.x + (rect.width - width) * 0.5f;
        default: return rect.xMax() - width;
    }
}

Vector2 TextBlockTopLeft(const Rect& rect, Vector2 size, TextAnchor alignment) {
    float top = 0.0f;
    switch (Row(alignment)) {
        case 0: top = rect.yMax(); break;
        // With y up the top is the middle plus half the block: height 100 and a block of 20 give
        // 60, so the text spans 60 down to 40.
        case 1: top = rect.y + (rect.height + size.y) * 0.5f; break;
        default: top = rect.y + size.y; break;
    }
    return {TextLineLeft(rect, size.x, alignment), top};
}

Vector2 ToWindow(Vector2 screen, float screenHeight, float pixelsPerPoint) {
    // A zero or negative density counts as 1, which avoids a division by zero.
    const float scale = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    return {screen.x / scale, (screenHeight - screen.y) / scale};
}

}  // namespace citydrive::desktop
