/*
 * Operates a small user interface through script lines and checks which buttons fired, how the
 * slider moved and how refusals are worded. The constructor places the widgets by pixel, and the
 * runner's pointer then presses them. Button bindings change the shared probe's count, and the
 * size of the change tells which one fired: 2 for Buy, 5 for BuyMore. A press lasts from line to
 * line, so a held button must be released before another is clicked.
 */
#include "RunnerFixture.h"
#include "platform/ui/Ui.h"

namespace apptest {
namespace {

// A 1280x720 screen and canvas (one unit per pixel) with two buttons bound to a probe, one button under a
// barrier, one on an inactive object, a slider and display widgets.
class ScriptUi : public RunnerTest {
protected:
    ScriptUi() {
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvas = &canvasObject->transform();
        probe = GameObject::Create("Shop")->AddComponent<Probe>();

        buy = Make<Button>("Buy", {100, 100, 200, 80});
        buy->onClick.AddBinding(probe, "Add", 2);
        // The caption fills the button and catches the pointer itself, so clicking Buy works only
        // if a hit on a child counts for its button.
        Make<Label>("Caption", {0, 0, 200, 80}, 0, buy)->raycastTarget = true;  // the button's own text
        Make<Button>("BuyMore", {400, 100, 200, 80})->onClick.AddBinding(probe, "Add", 5);

        Make<Button>("Covered", {700, 100, 200, 80})->onClick.AddBinding(probe, "Bump");
        // Spans x 650 to 1050 and y 50 to 250 at depth 1, over the whole of Covered, whose centre
        // is (800, 140).
        Make<Widget>("Barrier", {650, 50, 400, 200}, 1);
        Button* hidden = Make<Button>("Hidden", {100, 400, 200, 80});
        hidden->onClick.AddBinding(probe, "Bump");
        hidden->gameObject().SetActive(false);

        volume = Make<Slider>("Volume", {100, 600, 400, 40});
        volume->onValueChanged.AddListener([this](float) { ++volumeChanges; });
        Make<Label>("Title", {0, 0, 10, 10})->SetText("Garage");
        Sprite* icon = Make<Sprite>("Icon", {0, 0, 10, 10});
        icon->SetFillAmount(0.25f);
        icon->SetAlpha(0.5f);
        Make<ProgressBar>("Fuel", {0, 0, 10, 10})->SetValue(0.75f);
    }

    // A widget whose screen rect is `r`, measured from its parent's bottom-left corner.
    template <class T>
    T* Make(const std::string& name, Rect r, int depth = 0, Component* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(parent ? &parent->transform() : canvas, false);
        T* w = o->AddComponent<T>();
        // With both anchors and the pivot in the bottom-left corner, the anchored position is the
        // rect's corner and sizeDelta its full size.
        w->anchorMin = w->anchorMax = w->pivot = Vector2::zero();
        w->anchoredPosition = r.position();
        w->sizeDelta = r.size();
        w->depth = depth;
        return w;
    }

    // Gives an empty string when nothing was written or the last line is not an error.
    std::string LastError() {
        auto lines = Lines();
        return lines.empty() ? "" : lines.back().value("error", "");
    }

    Transform* canvas = nullptr;
    Probe* probe = nullptr;
    Button* buy = nullptr;
    Slider* volume = nullptr;
    int volumeChanges = 0;
};

// The probe is never reset, so each case measures the difference. Buy was created before BuyMore,
// which makes it the first button binding Add. Buy 5 fails although the name matches, because
// Buy's only argument is 2.
TEST_F(ScriptUi, ClickFindsButtonsByNamePathOrBoundMethod) {
    struct Case {
        const char* line;
        int added;
    };
    const Case cases[] = {
        {"click Buy", 2},
        {"click Canvas/Buy", 2},
        {"click Add 5", 5},      // the binding whose argument reads "5"
        {"click Add", 2},        // the first button in scene order binding Add
        {"click BuyMore 5", 5},  // by name, narrowed to a binding's argument
    };
    for (const Case& c : cases) {
        int before = probe->count;
        ASSERT_TRUE(runner.RunLine(c.line, 1)) << c.line << ": " << LastError();
        EXPECT_EQ(probe->count - before, c.added) << c.line;
    }
    EXPECT_FALSE(buy->pressed());

    EXPECT_FALSE(runner.RunLine("click Buy 5", 1));
    EXPECT_EQ(LastError(), "no button 'Buy' with the argument '5'");
}

TEST_F(ScriptUi, ClickRefusesCoveredAndHiddenButtons) {
    EXPECT_FALSE(runner.RunLine("click Covered", 1));
    EXPECT_EQ(LastError(), "'Canvas/Covered' is covered by 'Canvas/Barrier' at (800, 140)");
    EXPECT_FALSE(runner.RunLine("click Hidden", 1));
    EXPECT_EQ(LastError(), "button 'Hidden' is not active and visible");
    EXPECT_EQ(probe->count, 0);
}

// The binding fires on release, not on press, so the count stays 0 through the five frames.
// Refused lines must leave the hold as it was, or the final release would not count as a click.
TEST_F(ScriptUi, HoldKeepsTheButtonDownUntilReleased) {
    ASSERT_TRUE(runner.RunLine("hold Buy", 1)) << LastError();
    ASSERT_TRUE(runner.RunLine("frames 5", 2));
    EXPECT_TRUE(buy->pressed());
    EXPECT_EQ(probe->count, 0);
    EXPECT_FALSE(runner.RunLine("click BuyMore", 3));
    EXPECT_EQ(LastError(), "'Canvas/Buy' is still held; release it first");
    EXPECT_FALSE(runner.RunLine("release BuyMore", 4));
    EXPECT_EQ(LastError(), "'Canvas/BuyMore' is not held; hold it first");

    ASSERT_TRUE(runner.RunLine("release Buy", 5)) << LastError();
    EXPECT_FALSE(buy->pressed());
    EXPECT_EQ(probe->count, 2);  // let go over the button: a click
}

// The counter is zeroed after SetValue so that only changes made by the drag are counted.
TEST_F(ScriptUi, SlideDragsFromTheCurrentValueToTheNewOne) {
    volume->SetValue(0.2f);
    volumeChanges = 0;
    ASSERT_TRUE(runner.RunLine("slide Volume 0.75", 1)) << LastError();
    EXPECT_NEAR(volume->value(), 0.75f, 1e-3);
    EXPECT_EQ(volumeChanges, 1);  // the press lands on the current value, the drag changes it once
    EXPECT_FALSE(volume->pressed());
    EXPECT_NEAR(Print("slider.Volume.value").get<double>(), 0.75, 1e-3);
}

// The chosen fractions are exact in binary, so float values can be compared with ==. Caption never
// had its text set and reads as empty, which is not an error; a missing component or property is.
TEST_F(ScriptUi, WidgetExpressionsReadTheirComponent) {
    EXPECT_EQ(Print("label.Title.text"), "Garage");
    EXPECT_EQ(Print("label.Canvas/Buy/Caption.text"), "");
    EXPECT_EQ(Print("sprite.Icon.fill"), 0.25);
    EXPECT_EQ(Print("sprite.Icon.alpha"), 0.5);
    EXPECT_EQ(Print("bar.Fuel.value"), 0.75);
    EXPECT_EQ(Print("label.Icon.text")["error"], "'Canvas/Icon' has no Label");
    EXPECT_EQ(Print("label.Title.colour")["error"], "label has no property 'colour'");
}

}  // namespace
}  // namespace apptest
