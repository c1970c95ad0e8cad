/*
 * Checks how a camera turns world points into screen, viewport and camera-space points and back,
 * where it gets its aspect and pixel area, and how the main camera is picked. The tests place
 * cameras through MakeCamera and read results straight back, with no frame run in between. Screen
 * x and y are pixels from the bottom-left corner, viewport x and y are fractions of the camera's
 * own rectangle, and z in both is the distance ahead of the camera in world units.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

// Meant for x and y in pixels, but ExpectNear applies the same figure to z, which is in world
// units.
constexpr float Pixel = 1e-2f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using RenderCamera = RenderTest;  // the screen is 800 x 600

TEST_F(RenderCamera, PerspectiveMapsAheadToTheCentreAndRightToTheRight) {
    Camera* cam = MakeCamera(Vector3::zero());
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 300, 10}, Pixel);

    // One unit right at 10 units: x/z scaled by the focal length over the aspect, in half-widths.
    float focal = 1 / std::tan(30 * Mathf::Deg2Rad);
    // The focal length is about 1.732, so the offset is 400 * 1.732 / 1.333 / 10 = 51.96 pixels
    // and the expected x about 451.96.
    ExpectNear(cam->WorldToScreenPoint({1, 0, 10}), {400 + 400 * focal / (4.0f / 3.0f) / 10, 300, 10}, Pixel);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 300);
    // The top edge of the field of view is the top of the screen.
    ExpectNear(cam->WorldToScreenPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 10}), {400, 600, 10}, Pixel);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0);  // behind the camera
    ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f);
}

TEST_F(RenderCamera, TurnedCameraKeepsTheLeftHandedAxes) {
    // Yawed 90 degrees the camera looks along +x, and its right is -z.
    Camera* cam = MakeCamera({0, 2, 0}, {0, 90, 0});
    ExpectNear(cam->WorldToScreenPoint({10, 2, 0}), {400, 300, 10}, Pixel);
    EXPECT_GT(cam->WorldToScreenPoint({10, 2, -1}).x, 400);
    EXPECT_LT(cam->WorldToScreenPoint({10, 2, 1}).x, 400);
    // Camera space keeps z positive ahead, so the point one unit along -z comes out one unit right
    // and ten ahead.
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4({10, 2, -1}), {1, 0, 10}, 1e-4f);
}

TEST_F(RenderCamera, OrthographicSizeIsHalfTheViewHeight) {
    Camera* cam = MakeCamera({0, 0, -5});
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The half height of 5 gives a half width of 5 * 4/3, so this point is the top right corner;
    // its depth is 20 - (-5) = 25.
    ExpectNear(cam->WorldToScreenPoint({5 * 4.0f / 3.0f, 5, 20}), {800, 600, 25}, Pixel);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 500}), {400, 300, 505}, Pixel);
    cam->orthographicSize = 10;
    // With the half height doubled, y = 5 is half way up the upper half: 300 + 300 * 0.5 = 450.
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {400, 450, 5}, Pixel);
}

TEST_F(RenderCamera, ViewportRectPlacesTheViewOnPartOfTheScreen) {
    Camera* cam = MakeCamera(Vector3::zero());
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(cam->pixelRect(), Rect(400, 0, 400, 600));
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
    // The centre of the right half is 400 + 400 / 2 = 600, while the viewport point below stays at
    // 0.5 because it is relative to the rectangle.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {600, 300, 10}, Pixel);
    ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f);
    // Parts past the screen's edge are clipped off.
    cam->rect = Rect(0.75f, 0.5f, 0.5f, 1);
    // The rectangle would run from 0.75 to 1.25 across and 0.5 to 1.5 up; cut at 1, it leaves 200
    // x 300 pixels.
    EXPECT_EQ(cam->pixelRect(), Rect(600, 300, 200, 300));
}

TEST_F(RenderCamera, ScreenPointsRoundTripThroughRaysAndWorldPoints) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({3, 4, -2}, {20, -35, 0});
        cam->orthographic = ortho;
        cam->rect = Rect(0.1f, 0.2f, 0.7f, 0.6f);
        // The rectangle covers x from 80 to 640, so the point at 700 checks that the conversions
        // also hold outside the view.
        for (Vector3 screen : {Vector3(100, 150, 0), Vector3(700, 450, 0), Vector3(400, 300, 0)}) {
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 along = cam->WorldToScreenPoint(ray.GetPoint(25));
            EXPECT_NEAR(along.x, screen.x, 0.05f);
            EXPECT_NEAR(along.y, screen.y, 0.05f);
            // Rays start on the near plane, not at the camera's position.
            EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane, 1e-3f);
            if (ortho) ExpectNear(ray.direction, cam->transform().forward(), 1e-4f);
            Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 15});
            ExpectNear(cam->WorldToScreenPoint(world), {screen.x, screen.y, 15}, 0.05f);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 1e-3f);
        }
    }
}

TEST_F(RenderCamera, TargetTextureGivesTheAspectAndPixels) {
    Camera* cam = MakeCamera(Vector3::zero());
    cam->targetTexture = std::make_shared<RenderTexture>(RenderTexture{"Mirror", 512, 256, 24});
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(cam->pixelWidth(), 512);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {256, 128, 10}, Pixel);
    // An aspect set by hand wins over the one derived from the 512 x 256 texture.
    cam->SetAspect(1.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(RenderCamera, FrustumPlanesFaceInwards) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 100;
    auto planes = cam->CalculateFrustumPlanes();
    auto inside = [&](const Vector3& p) {
        for (const Plane& pl : planes)
            if (pl.GetDistanceToPoint(p) < 0) return false;
        return true;
    };
    EXPECT_TRUE(inside({0, 0, 10}));
    EXPECT_FALSE(inside({0, 0, 0.1f}));  // before the near plane
    EXPECT_FALSE(inside({0, 0, 101}));
    // At depth 10 the view reaches about 7.7 sideways and 5.8 up or down, so both this point and
    // the next lie outside.
    EXPECT_FALSE(inside({20, 0, 10}));
    EXPECT_FALSE(inside({0, -8, 10}));
    // Index 4 is the near plane, and its distance grows going into the view.
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 0, 10}), 10 - cam->nearClipPlane, 1e-3f);
    // The box spans z from 99.5 to 101.5 around the far plane at 100; partly inside is enough to
    // pass.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 100.5f}, {2, 2, 2})));  // straddles far
}

TEST_F(RenderCamera, MainIsTheFirstEnabledCameraTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* hud = MakeCamera(Vector3::zero());
    Camera* first = MakeCamera(Vector3::zero(), Vector3::zero(), "MainCamera");
    Camera* second = MakeCamera(Vector3::zero(), Vector3::zero(), "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // An inactive object hides its camera just as a disabled component does, from both main() and
    // allCameras().
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{hud});
}

}  // namespace
}  // namespace rendertest
