/*
 * Checks where widgets end up on screen, how the canvas scales and what makes a widget visible.
 * The first two tests run tables of cases and compare ScreenRect with worked-out rects through
 * SameRect, which allows for float error. No frame is run in these tests, so rects, scale and
 * visibility must reflect the current fields and parents at the moment they are read.
 */
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

using UiLayout = UiTest;

::testing::AssertionResult SameRect(const Rect& actual, const Rect& expected) {
    // Each component may be off by less than a thousandth of a pixel, since scaling by a factor
    // such as the square root of 2 does not give exact floats.
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) &&
        near(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << ") want (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << ", " << expected.height << ")";
}

TEST_F(UiLayout, AnchorsPlaceAndStretchInTheParentRect) {
    // The parent panel spans (100, 50)..(500, 250); a plain object between them must not count as a parent.
    Widget* panel = Make("Panel", {100, 50, 400, 200});
    // Has a transform but no Widget, so its children must take their anchors from the panel above
    // it.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetParent(&panel->transform(), false);

    struct Case {
        const char* name;
        bool onCanvas;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // Size is the anchor span times the parent size plus sizeDelta; the pivot then lands at the
    // matching point of that span plus the position. For the partial stretch, the span is 0.5 *
    // 400 = 200, so the width is 210, and the left edge is 100 + 0.25 * 400 + 5 = 205. For the top
    // edge, the pivot is at 250 - 5 = 245 and the height is 30, so the bottom is 215.
    const Case cases[] = {
        {"centred", false, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"bottom-left corner", false, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, {110, 70, 50, 50}},
        {"top-right corner, pivot at its own top-right", false, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30},
         {460, 210, 30, 30}},
        {"full stretch with a margin", false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"stretched along the top edge", false, {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {100, 215, 400, 30}},
        {"partial stretch moved off its pivot", false, {0.25f, 0}, {0.75f, 1}, {0, 0}, {5, 0}, {10, 0},
         {205, 50, 210, 200}},
        {"full stretch on the canvas", true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = GameObject::Create(c.name);
        o->transform().SetParent(c.onCanvas ? &canvas->transform() : &holder->transform(), false);
        auto* w = o->AddComponent<Widget>();
        w->anchorMin = c.anchorMin;
        w->anchorMax = c.anchorMax;
        w->pivot = c.pivot;
        w->anchoredPosition = c.position;
        w->sizeDelta = c.sizeDelta;
        EXPECT_TRUE(SameRect(w->ScreenRect(), c.expected));
    }
}

TEST_F(UiLayout, CanvasScalesItsReferenceSizeToTheScreen) {
    // Anchored to the top-right corner, so it must follow that corner at every screen size.
    auto* badge = Make("Badge", {}, 0);
    // With anchors and pivot all at the top right and no offset, the badge's own corner coincides
    // with the screen's.
    badge->anchorMin = badge->anchorMax = badge->pivot = Vector2::one();
    badge->sizeDelta = {100, 50};

    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // The scale blends the width and height ratios to 1280x720 as powers: match 0 takes the width,
    // 1 the height, and 0.5 the square root of their product. So 2560x360 gives sqrt(2 * 0.5) = 1,
    // and 2560x720 gives sqrt(2 * 1).
    const Case cases[] = {
        {1280, 720, 0.0f, 1.0f},   {2560, 1440, 0.0f, 2.0f}, {640, 720, 0.0f, 0.5f},
        {640, 720, 1.0f, 1.0f},    {2560, 360, 0.5f, 1.0f},  {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        input.SetScreen(c.width, c.height, 96.0f);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The canvas size is in canvas units, so 640 pixels at scale 0.5 still make 1280 units.
        EXPECT_NEAR(canvas->size().x, c.width / c.scale, 1e-2f);
        EXPECT_TRUE(SameRect(badge->ScreenRect(),
                             {c.width - 100 * c.scale, c.height - 50 * c.scale, 100 * c.scale, 50 * c.scale}));
    }
}

TEST_F(UiLayout, VisibilityNeedsActiveEnabledCanvasAndSomeAlpha) {
    auto* group = GameObject::Create("Group")->AddComponent<CanvasGroup>();
    group->transform().SetParent(&canvas->transform(), false);
    auto* w = Make("W", {0, 0, 10, 10}, 0, group);
    EXPECT_TRUE(w->IsVisible());

    group->alpha = 0.5f;
    w->SetAlpha(0.5f);
    // Alphas multiply down the hierarchy: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(w->EffectiveAlpha(), 0.25f);
    group->alpha = 0.0f;
    EXPECT_FALSE(w->IsVisible());
    // The group's alpha is still 0 here, so visibility comes back only because a disabled group is
    // skipped.
    group->SetEnabled(false);  // a disabled group has no say
    EXPECT_TRUE(w->IsVisible());

    canvas->SetEnabled(false);
    EXPECT_FALSE(w->IsVisible());
    canvas->SetEnabled(true);

    GameObject* loose = GameObject::Create("Loose");
    // With no canvas above it, a widget is not visible even though it is active and enabled.
    EXPECT_FALSE(loose->AddComponent<Widget>()->IsVisible());
}

}  // namespace
}  // namespace uitest
