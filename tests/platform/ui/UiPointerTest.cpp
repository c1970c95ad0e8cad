/*
 * Checks which widget a pointer hits, which one receives the press, and when presses, releases and
 * clicks are raised. Most tests attach a Counts to a button through Watch, feed pointer frames
 * with the fixture's helpers and compare the totals. HitTest, ReceiverAt, PressedBy and
 * IsPointerOverUi show the routing behind those totals. One test goes through the engine's own
 * frames instead, to show that events arrive there once each.
 */
#include <functional>
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

using UiPointer = UiTest;

struct Counts {
    int clicks = 0, presses = 0, releases = 0;
};

// The listeners keep a reference to counts, so it must outlive the last event the button raises.
void Watch(Button* b, Counts& counts) {
    b->AddListener([&counts] { ++counts.clicks; });
    b->onPress.AddListener([&counts] { ++counts.presses; });
    b->onRelease.AddListener([&counts] { ++counts.releases; });
}

TEST_F(UiPointer, TopMostTargetWinsByDepthThenSceneOrder) {
    auto* a = Make<Button>("A", {0, 0, 100, 100}, 1);
    auto* b = Make<Button>("B", {0, 0, 100, 100}, 0);
    auto* c = Make<Button>("C", {50, 0, 100, 100}, 1);
    auto* caption = Make<Label>("Caption", {0, 0, 200, 100}, 5);  // on top of everything, but not a target

    EXPECT_EQ(ui.HitTest({75, 50}), c);  // A and C tie on depth; C comes later
    EXPECT_EQ(ui.HitTest({25, 50}), a);  // only A and B here; A is deeper in front
    // C ends at x = 150, so only the caption covers this point, and labels do not take hits.
    EXPECT_EQ(ui.HitTest({175, 50}), nullptr);
    // Back to front: depth first, then scene order for the tie between A and C. The hit is the
    // last widget in this order that covers the point and is a target.
    EXPECT_EQ(ui.DrawOrder(), (std::vector<Widget*>{b, a, c, caption}));

    c->depth = 0;
    EXPECT_EQ(ui.HitTest({75, 50}), a);
    Counts ca, cc;
    Watch(a, ca);
    Watch(c, cc);
    Tap({75, 50});
    EXPECT_EQ(ca.clicks, 1);
    EXPECT_EQ(cc.clicks, 0);
}

TEST_F(UiPointer, HiddenWidgetsAreNotHitAndLetPressesThrough) {
    struct Case {
        const char* name;
        std::function<void(Button&)> hide;
    };
    const Case cases[] = {
        {"alpha 0",
         [](Button& b) {
             b.normalColor.a = 0;
             // The visible colour is chosen from the button's state, so an edit to normalColor has
             // to be applied before the alpha counts.
             b.RefreshState();
         }},
        {"inactive object", [](Button& b) { b.gameObject().SetActive(false); }},
        {"disabled component", [](Button& b) { b.SetEnabled(false); }},
        {"group at alpha 0", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>()->alpha = 0; }},
        {"group passing raycasts",
         [](Button& b) { b.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"not a raycast target", [](Button& b) { b.raycastTarget = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* below = Make<Button>("Below", {0, 0, 100, 100}, 0);
        auto* top = Make<Button>("Top", {0, 0, 100, 100}, 1);
        Counts cb, ct;
        Watch(below, cb);
        Watch(top, ct);
        // Proves that top does win before it is hidden; without this, a case could pass for the
        // wrong reason.
        ASSERT_EQ(ui.HitTest({50, 50}), top);
        c.hide(*top);
        EXPECT_EQ(ui.HitTest({50, 50}), below);
        Tap({50, 50});
        EXPECT_EQ(ct.clicks + ct.presses, 0);
        EXPECT_EQ(cb.clicks, 1);
        // The listeners refer to cb and ct, which end with this iteration, and the next case needs
        // the same spot empty. The frame lets the destroys finish.
        Destroy(&below->gameObject());
        Destroy(&top->gameObject());
        engine.Frame(0);
    }
}

TEST_F(UiPointer, FullScreenPanelSwallowsClicksAndCountsAsUi) {
    auto* button = Make<Button>("Button", {100, 100, 100, 50}, 0);
    Counts counts;
    Watch(button, counts);
    // A plain Widget with no press handling of its own still takes the press, because nothing
    // above it in the hierarchy wants it.
    Widget* barrier = Make("Barrier", {0, 0, 1280, 720}, 10);

    Down(1, {150, 125});
    EXPECT_TRUE(ui.IsPointerOverUi(1));
    EXPECT_EQ(ui.PressedBy(1), barrier);
    Up(1);
    EXPECT_TRUE(ui.IsPointerOverUi(1)) << "the lift frame still reports the pointer over the UI";
    EXPECT_EQ(counts.presses + counts.clicks, 0);

    barrier->gameObject().SetActive(false);
    Tap({150, 125});
    EXPECT_EQ(counts.clicks, 1);
    // Outside the button, and the barrier is inactive by now, so this pointer has nothing under
    // it.
    Tap({600, 600}, 2);
    EXPECT_FALSE(ui.IsPointerOverUi(2));
    input.PointerMove(0, {150, 125});  // a hovering mouse
    Frame();
    EXPECT_TRUE(ui.IsPointerOverUi(0));
}

TEST_F(UiPointer, ClickNeedsPressAndReleaseOverTheSameButton) {
    const Vector2 inside{150, 125}, elsewhere{600, 600};
    struct Case {
        const char* name;
        Vector2 press;
        std::vector<Vector2> moves;
        bool cancel;
        // presses also stands for the expected releases, as the two are checked against the same
        // number.
        int clicks, presses;
    };
    // Only the place of the lift decides the click, so dragging off and back still counts. A press
    // that starts elsewhere never becomes the button's, even if it ends there.
    const Case cases[] = {
        {"tap", inside, {}, false, 1, 1},
        {"drag off and release", inside, {elsewhere}, false, 0, 1},
        {"drag off and back", inside, {elsewhere, {160, 130}}, false, 1, 1},
        {"press elsewhere, release on it", elsewhere, {inside}, false, 0, 0},
        {"canceled", inside, {}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = Make<Button>("Button", {100, 100, 100, 50});
        Counts counts;
        Watch(button, counts);
        Down(3, c.press);
        EXPECT_EQ(button->pressed(), c.presses == 1);
        for (Vector2 p : c.moves) Move(3, p);
        // Cancel and lift only queue input; the Frame below delivers either one.
        if (c.cancel) input.PointerCancel(3);
        else input.PointerUp(3);
        Frame();
        EXPECT_EQ(counts.clicks, c.clicks);
        EXPECT_EQ(counts.presses, c.presses);
        // Each press is paired with one release, also when the pointer was dragged away or
        // canceled, so held controls cannot stick.
        EXPECT_EQ(counts.releases, c.presses);
        EXPECT_FALSE(button->pressed());
        button->gameObject().SetActive(false);
    }
}

TEST_F(UiPointer, IconAndTextInsideAButtonPassTheirPressesToIt) {
    auto* button = Make<Button>("Button", {100, 100, 200, 100});
    auto* icon = Make<Sprite>("Icon", {10, 10, 80, 80}, 0, button);
    auto* frame = Make("Frame", {100, 0, 100, 100}, 0, button);
    // On screen this covers (210, 110) to (260, 160), so the second tap, at (220, 120), lands on
    // it.
    Make<Sprite>("Glyph", {10, 10, 50, 50}, 0, frame);  // two levels down, under a plain panel
    Make<Label>("Text", {0, 0, 200, 100}, 0, button);
    Counts counts;
    Watch(button, counts);

    EXPECT_EQ(ui.HitTest({150, 150}), icon);
    // HitTest gives the frontmost target, while ReceiverAt climbs from it to the ancestor that
    // handles presses.
    EXPECT_EQ(ui.ReceiverAt({150, 150}), button);
    Tap({150, 150});
    Tap({220, 120});
    EXPECT_EQ(counts.clicks, 2);
}

// A custom control as a game would write one: it turns drags into a steering angle.
class Wheel : public Widget {
public:
    // Events are stored by value so that each one can be inspected after the gesture is over.
    std::vector<PointerEvent> drags;
    Vector2 downAt, upAt;
    void OnPointerDown(const PointerEvent& e) override { downAt = e.position; }
    void OnDrag(const PointerEvent& e) override { drags.push_back(e); }
    void OnPointerUp(const PointerEvent& e) override { upAt = e.position; }
};

TEST_F(UiPointer, PointersAreIndependentForMultiTouch) {
    auto* gas = Make<Button>("Gas", {1100, 0, 180, 200});
    auto* wheel = Make<Wheel>("Wheel", {0, 0, 400, 400});
    Counts counts;
    Watch(gas, counts);

    Down(1, {1200, 100});   // right thumb on the pedal
    Down(2, {200, 200});    // left thumb on the wheel
    Move(2, {230, 210});
    EXPECT_TRUE(gas->pressed());
    Move(1, {1210, 100});   // the pedal thumb wobbles; the wheel must not hear it
    Move(2, {260, 190});
    Up(1);
    EXPECT_FALSE(gas->pressed());
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.clicks, 1);
    Move(2, {250, 190});
    EXPECT_EQ(ui.PressedBy(2), wheel);
    EXPECT_TRUE(ui.IsPointerOverUi(2));
    // Another frame has run since pointer 1 lifted; only in the lift frame itself would it still
    // count as over the UI.
    EXPECT_FALSE(ui.IsPointerOverUi(1));
    Up(2);

    EXPECT_EQ(wheel->downAt, Vector2(200, 200));
    EXPECT_EQ(wheel->upAt, Vector2(250, 190));
    // Three moves of pointer 2 make three drags; the pedal thumb's move adds none.
    ASSERT_EQ(wheel->drags.size(), 3u);
    EXPECT_EQ(wheel->drags[0].delta, Vector2(30, 10));
    // The delta runs from this pointer's own last position: (260, 190) - (230, 210), although a
    // frame for the other pointer came between.
    EXPECT_EQ(wheel->drags[1].delta, Vector2(30, -20));
    EXPECT_EQ(wheel->drags[2].position, Vector2(250, 190));
    for (const PointerEvent& e : wheel->drags) {
        EXPECT_EQ(e.pointerId, 2);
        // The press position stays fixed for the whole gesture, while position and delta move on.
        EXPECT_EQ(e.pressPosition, Vector2(200, 200));
    }

    // Two fingers on one pedal: held until the last one lifts, one press and one release.
    Down(1, {1200, 100});
    Down(2, {1150, 50});
    Up(1);
    EXPECT_TRUE(gas->pressed());
    Up(2);
    EXPECT_FALSE(gas->pressed());
    // Totals include the earlier press, 1 + 1: the second finger adds neither a press nor a
    // release of its own.
    EXPECT_EQ(counts.presses, 2);
    EXPECT_EQ(counts.releases, 2);
}

TEST_F(UiPointer, EngineFramesDeliverPointerEventsOnceEach) {
    auto* button = Make<Button>("Button", {100, 100, 100, 50});
    Counts counts;
    Watch(button, counts);
    input.PointerDown(0, {150, 125});
    // The press is fed once but three frames run, so a repeated delivery would show up in the
    // counts.
    engine.RunFrames(3);
    input.PointerUp(0);
    engine.RunFrames(3);
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.clicks, 1);
    Time::SetTimeScale(0);  // the pause page's buttons still work
    input.PointerDown(0, {150, 125});
    // Press and lift are both queued before any frame runs, so a tap shorter than a frame must
    // still click.
    input.PointerUp(0);
    engine.RunFrames(3);
    EXPECT_EQ(counts.clicks, 2);
}

TEST_F(UiPointer, CurrentIsTheNewestInstanceUntilItGoes) {
    EXPECT_EQ(UiEvents::Current(), &ui);
    {
        // Constructing an instance makes it current, and leaving the scope hands the role back to
        // the engine's own.
        UiEvents inner;
        EXPECT_EQ(UiEvents::Current(), &inner);
    }
    EXPECT_EQ(UiEvents::Current(), &ui);
}

}  // namespace
}  // namespace uitest
