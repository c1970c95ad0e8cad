/*
 * These tests pin the edge rules and distance conventions of Rect, Bounds, Ray and Plane. Tables
 * pair an input with the exact answer, with many inputs placed right on a border. The shapes
 * differ there: a Rect leaves out its maximum edges, while a Bounds includes its faces. Ray
 * queries report true distance along the ray, even when the given direction is not of unit length.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "platform/math/Bounds.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

namespace engine {
namespace {

using mathtest::Near;

TEST(MathShapes, RectEdgesContainmentAndOverlap) {
    // The arguments are x, y, width and height, so this covers x from 1 to 5 and y from 2 to 5.
    const Rect rect(1, 2, 4, 3);
    EXPECT_EQ(rect.xMax(), 5.0f);
    EXPECT_EQ(rect.yMax(), 5.0f);
    EXPECT_EQ(rect.center(), Vector2(3, 3.5f));
    EXPECT_EQ(rect.size(), Vector2(4, 3));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 5), rect);

    // Minimum edges are inside and maximum edges outside, so a point on the border between two
    // adjoining rects belongs to just one of them.
    const std::pair<Vector2, bool> points[] = {{{1, 2}, true},  {{3, 3}, true},      {{5, 3}, false},
                                               {{3, 5}, false}, {{0.99f, 3}, false}, {{4.99f, 4.99f}, true}};
    for (auto [point, inside] : points) EXPECT_EQ(rect.Contains(point), inside) << point.ToString();

    // Sharing only an edge is no overlap: {5, 2, 2, 2} starts at x = 5, exactly where rect ends.
    const std::pair<Rect, bool> others[] = {{{2, 3, 1, 1}, true},  {{4, 4, 5, 5}, true},    {{5, 2, 2, 2}, false},
                                            {{1, 5, 4, 1}, false}, {{-3, -3, 2, 2}, false}, {{0, 0, 10, 10}, true}};
    for (auto [other, overlaps] : others) {
        EXPECT_EQ(rect.Overlaps(other), overlaps) << other.x << "," << other.y;
        // Overlap must not depend on which rect is asked, including when one contains the other.
        EXPECT_EQ(other.Overlaps(rect), overlaps) << other.x << "," << other.y;
    }
}

TEST(MathShapes, BoundsEncapsulateGrowsToFit) {
    // The constructor takes a center and a full size, so size 2 gives extents of 1.
    Bounds box({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(box.extents, Vector3(1, 1, 1));
    // Only the sides the point lies beyond move: x grows up to 3 and y down to -2, while z = 0.5
    // is already covered.
    box.Encapsulate(Vector3(3, -2, 0.5f));
    EXPECT_EQ(box.min(), Vector3(-1, -2, -1));
    EXPECT_EQ(box.max(), Vector3(3, 1, 1));
    box.Encapsulate(Bounds::FromMinMax({-5, 0, 0}, {-4, 4, 9}));
    EXPECT_EQ(box.min(), Vector3(-5, -2, -1));
    EXPECT_EQ(box.max(), Vector3(3, 4, 9));
    EXPECT_EQ(box.size(), Vector3(8, 6, 10));
    // The amount is added to the whole size, so each face moves out by half of it, here 1.
    box.Expand(2);
    EXPECT_EQ(box.size(), Vector3(10, 8, 12));
    EXPECT_EQ(Bounds::FromCenterExtents({1, 1, 1}, {2, 3, 4}), Bounds({1, 1, 1}, {4, 6, 8}));
}

TEST(MathShapes, BoundsQueriesIncludeTheFaces) {
    const Bounds box = Bounds::FromMinMax({-1, -1, -1}, {1, 2, 3});
    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
        float sqrDistance;
    };
    // A point on a face, edge or corner counts as inside and is its own closest point. Outside,
    // the squared gaps add up per axis: (-2, 4, 0) is 1 beyond in x and 2 beyond in y, giving 1 +
    // 4 = 5.
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}, 0},       {{1, 2, 3}, true, {1, 2, 3}, 0},
        {{-1, -1, -1}, true, {-1, -1, -1}, 0}, {{-1, 0.5f, 2}, true, {-1, 0.5f, 2}, 0},
        {{4, 0, 0}, false, {1, 0, 0}, 9},      {{-2, 4, 0}, false, {-1, 2, 0}, 5},
        {{2, 3, 5}, false, {1, 2, 3}, 6},      {{0, -1.5f, 0}, false, {0, -1, 0}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        EXPECT_EQ(box.Contains(c.point), c.inside);
        EXPECT_EQ(box.ClosestPoint(c.point), c.closest);
        EXPECT_FLOAT_EQ(box.SqrDistance(c.point), c.sqrDistance);
    }
    // The two boxes share only the corner (1, 2, 3), and that already counts as an intersection.
    EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({1, 2, 3}, {5, 5, 5})));
    EXPECT_TRUE(box.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f})));
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({1.01f, 0, 0}, {5, 5, 5})));
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({0, 0, 3.5f}, {1, 1, 4})));
}

TEST(MathShapes, BoundsIntersectRayReportsEntryDistance) {
    const Bounds box = Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1});
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    // A start inside the box gives distance 0, and a box behind the ray is a miss. From (-5, -5,
    // 0) the diagonal enters at (-1, -1, 0), which is 4 * sqrt(2) = 5.657 away. The last ray
    // slides along the face x = 1 and still hits.
    const Case cases[] = {
        {{0, 0, -5}, Vector3::forward(), true, 4},  {{0, 0, -5}, Vector3::back(), false, 0},
        {{0, 0, 0}, Vector3::up(), true, 0},        {{3, 0, -5}, Vector3::forward(), false, 0},
        {{-5, -5, 0}, {1, 1, 0}, true, 5.6568542f}, {{0, 2, -5}, {0, 0, 1}, false, 0},
        {{1, 0, -5}, Vector3::forward(), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.ToString() + " along " + c.direction.ToString());
        float distance = -1;
        EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction), distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
}

TEST(MathShapes, PlaneDistanceAndRaycast) {
    // The normal has length 3 and must be normalized, or distances would come out three times too
    // large. The plane is y = 2.
    const Plane ground(Vector3::up() * 3.0f, Vector3(0, 2, 0));
    EXPECT_EQ(ground.normal, Vector3::up());
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 7, -1}), 5.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({0, -1, 0}), -3.0f);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_FALSE(ground.SameSide({0, 3, 0}, {0, 1, 0}));
    EXPECT_EQ(ground.ClosestPointOnPlane({4, 9, 4}), Vector3(4, 2, 4));
    EXPECT_FLOAT_EQ(ground.flipped().GetDistanceToPoint({5, 7, -1}), -5.0f);
    // The point order sets the facing: the first edge crossed with the second, forward x right,
    // gives up.
    const Plane fromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(fromPoints.normal, Vector3::up());

    struct Case {
        Vector3 origin, direction;
        bool hit;
        float enter;
    };
    // The slanted ray drops 1 / sqrt(2) per unit, so falling 8 takes 11.31 units. A plane can also
    // be hit from below, as the last case shows.
    const Case cases[] = {
        {{0, 10, 0}, Vector3::down(), true, 8}, {{0, 10, 0}, {0, -1, 1}, true, 11.3137085f},
        {{0, 10, 0}, Vector3::up(), false, -8}, {{0, 10, 0}, Vector3::forward(), false, 0},
        {{0, -2, 0}, {0, 2, 0}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.ToString() + " along " + c.direction.ToString());
        Ray ray(c.origin, c.direction);
        // Raycast writes enter on a miss too: the negative distance when the plane lies behind,
        // and 0 when the ray runs parallel. The 123 would expose a path that leaves it unset.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            // A point that is its own projection lies on the plane.
            EXPECT_TRUE(Near(ray.GetPoint(enter), ground.ClosestPointOnPlane(ray.GetPoint(enter))));
        }
    }
}

}  // namespace
}  // namespace engine
