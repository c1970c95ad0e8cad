#include <gtest/gtest.h>

#include <string>

#include "app/desktop/UiGeometry.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;
using engine::FillMethod;
using engine::Rect;
using engine::TextAnchor;
using engine::Vector2;

bool Inside(const Polygon& p, Vector2 point) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        if ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) < 0.0f) return false;
    }
    return true;
}

bool Covered(const std::vector<Polygon>& pieces, Vector2 point) {
    for (const Polygon& p : pieces)
        if (Inside(p, point)) return true;
    return false;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vector2 in, out;  // a point the fill covers and one it leaves
};

// About the centre, whole eighths of the turn cover that share of the square; about an edge or corner they do
// not (a quarter of the half turn about the top edge's centre is an eighth of the square).
const FillCase kFills[] = {
    {FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.9f, 0.5f}},
    {FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.1f, 0.5f}},
    {FillMethod::Vertical, 0, true, 0.4f, 0.4f, {0.5f, 0.1f}, {0.5f, 0.9f}},
    {FillMethod::Vertical, 1, true, 0.4f, 0.4f, {0.5f, 0.9f}, {0.5f, 0.1f}},
    // From the bottom-left corner, clockwise starts along the left edge.
    {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
    {FillMethod::Radial90, 0, false, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
    {FillMethod::Radial90, 2, true, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
    {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
    {FillMethod::Radial180, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
    {FillMethod::Radial180, 2, false, 0.25f, 0.125f, {0.1f, 0.8f}, {0.9f, 0.8f}},
    // From the top, clockwise goes to the right first; counter-clockwise to the left.
    {FillMethod::Radial360, 2, true, 0.25f, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
    {FillMethod::Radial360, 2, false, 0.25f, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
    {FillMethod::Radial360, 0, true, 0.625f, 0.625f, {0.6f, 0.9f}, {0.9f, 0.6f}},
    {FillMethod::Radial360, 3, true, 0.875f, 0.875f, {0.1f, 0.6f}, {0.1f, 0.4f}},
    {FillMethod::Radial360, 1, true, 1.0f, 1.0f, {0.99f, 0.51f}, {2.0f, 2.0f}},
    {FillMethod::None, 0, true, 0.1f, 1.0f, {0.5f, 0.5f}, {1.5f, 0.5f}},
};

TEST(SpriteFill, CoversTheShareOfTheSquareOnTheOriginsSide) {
    for (const FillCase& c : kFills) {
        const std::string label = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
                                  (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount);
        std::vector<Polygon> pieces = FillPolygons(c.method, c.origin, c.clockwise, c.amount);
        float area = 0.0f;
        for (const Polygon& p : pieces) {
            // Every piece is convex, counter-clockwise and inside the square, as the fill routine expects.
            EXPECT_GT(PolygonArea(p), 0.0f) << label;
            for (size_t i = 0; i < p.size(); ++i) {
                const Vector2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
                EXPECT_GE((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x), -1e-5f) << label;
                EXPECT_TRUE(a.x >= -1e-5f && a.x <= 1 + 1e-5f && a.y >= -1e-5f && a.y <= 1 + 1e-5f) << label;
            }
            area += PolygonArea(p);
        }
        EXPECT_NEAR(area, c.area, 1e-4f) << label;
        EXPECT_TRUE(Covered(pieces, c.in)) << label;
        EXPECT_FALSE(Covered(pieces, c.out)) << label;
    }
}

TEST(SpriteFill, NothingIsDrawnAtZeroOrNaN) {
    EXPECT_TRUE(FillPolygons(FillMethod::Radial360, 0, true, 0.0f).empty());
    EXPECT_TRUE(FillPolygons(FillMethod::Horizontal, 0, true, std::nanf("")).empty());
    EXPECT_NEAR(PolygonArea(FillPolygons(FillMethod::Vertical, 0, true, 7.0f).at(0)), 1.0f, 1e-6f);
}

TEST(SpriteFill, PlacingScalesIntoTheRectAndTurnsAboutThePivot) {
    const Rect r{100, 200, 40, 20};
    const Vector2 corner = PlaceInRect({1, 1}, r, {0.5f, 0.5f}, 0.0f);
    EXPECT_FLOAT_EQ(corner.x, 140.0f);
    EXPECT_FLOAT_EQ(corner.y, 220.0f);
    // A quarter turn counter-clockwise about the centre takes the right edge's middle to the top.
    const Vector2 turned = PlaceInRect({1, 0.5f}, r, {0.5f, 0.5f}, 90.0f);
    EXPECT_NEAR(turned.x, 120.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 230.0f, 1e-4f);
    const Vector2 aboutCorner = PlaceInRect({1, 0}, r, {0, 0}, 180.0f);
    EXPECT_NEAR(aboutCorner.x, 60.0f, 1e-4f);
    EXPECT_NEAR(aboutCorner.y, 200.0f, 1e-4f);
}

TEST(TextPlacement, AlignmentPutsTheBlockAgainstTheNamedEdges) {
    const Rect r{100, 50, 200, 100};  // x 100..300, y 50..150, y up
    const Vector2 size{80, 30};
    const struct {
        TextAnchor alignment;
        Vector2 topLeft;
    } cases[] = {
        {TextAnchor::UpperLeft, {100, 150}},    {TextAnchor::UpperCenter, {160, 150}},
        {TextAnchor::UpperRight, {220, 150}},   {TextAnchor::MiddleLeft, {100, 115}},
        {TextAnchor::MiddleCenter, {160, 115}}, {TextAnchor::LowerRight, {220, 80}},
        {TextAnchor::LowerLeft, {100, 80}},
    };
    for (const auto& c : cases) {
        const Vector2 p = TextBlockTopLeft(r, size, c.alignment);
        EXPECT_FLOAT_EQ(p.x, c.topLeft.x) << int(c.alignment);
        EXPECT_FLOAT_EQ(p.y, c.topLeft.y) << int(c.alignment);
    }
    // Lines narrower than the block align on their own.
    EXPECT_FLOAT_EQ(TextLineLeft(r, 40, TextAnchor::LowerCenter), 180.0f);
    EXPECT_FLOAT_EQ(TextLineLeft(r, 40, TextAnchor::MiddleRight), 260.0f);
}

TEST(TextPlacement, ScreenPointsFlipIntoWindowCoordinates) {
    const Vector2 topLeft = ToWindow({0, 600}, 600, 1);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    const Vector2 p = ToWindow({200, 100}, 600, 2);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 250);
}

}  // namespace
}  // namespace desktoptest
